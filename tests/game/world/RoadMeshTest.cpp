#include <cmath>
#include <limits>

#include "WorldFixture.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "world/RoadMesh.h"

namespace hw::test {
namespace {

// A road object (renderer, collider, RoadMesh) in a scene with a physics world, so the road
// that RoadMesh builds is the one the wheels would roll on.
class RoadMeshTest : public WorldFixture {
public:
    PhysicsWorld* world = nullptr;

    RoadMeshTest() {
        auto w = std::make_unique<PhysicsWorld>(engine);
        world = w.get();
        engine.SetPhysics(std::move(w));
    }

    SceneObject* Road(std::vector<Vec3> points, float width, float shoulder = 0, float rail = 0, float skirt = 0) {
        // Built inactive and filled in, as the loader does, so the road wakes with its data.
        SceneObject* o = engine.CreateObject("Road");
        o->SetActive(false);
        o->AddComponent<MeshRenderer>();
        o->AddComponent<MeshCollider>();
        auto* road = o->AddComponent<RoadMesh>();
        road->points = std::move(points);
        road->width = width;
        road->shoulder = shoulder;
        road->railHeight = rail;
        road->skirt = skirt;
        o->SetActive(true);
        return o;
    }

    // Height of the first solid surface below (x, 50, z), or NaN when the ray meets nothing.
    float SurfaceAt(float x, float z) const {
        RaycastHit hit;
        if (!world->Raycast({x, 50, z}, {0, -1, 0}, 100, &hit)) return std::numeric_limits<float>::quiet_NaN();
        return hit.point.y;
    }
};

// A bend of 30 m radius turning right from +z to +x, with a climb of 3 m along it.
std::vector<Vec3> Bend() {
    std::vector<Vec3> pts;
    for (int i = 0; i <= 18; ++i) {
        float a = Mathf::Pi / 2 * static_cast<float>(i) / 18;
        pts.push_back({30 - 30 * std::cos(a), 3.0f * static_cast<float>(i) / 18, 30 * std::sin(a)});
    }
    return pts;
}

TEST_F(RoadMeshTest, BuildsAnUpFacingStripOfItsWidthThatTheColliderShares) {
    SceneObject* o = Road(Bend(), 9, 1);
    Frames(1);
    auto* road = o->GetComponent<RoadMesh>();
    const Mesh* mesh = road->builtMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Validate(), "");
    // Four vertices across (shoulder, carriageway, shoulder) at each of the 19 sections.
    EXPECT_EQ(mesh->vertices.size(), 19u * 4);
    EXPECT_EQ(mesh->triangleCount(), 18 * 3 * 2);
    // Every section spans the carriageway and both shoulders, square to the road, on the centre line.
    for (size_t i = 0; i < 19; ++i) {
        Vec3 left = mesh->vertices[i * 4], right = mesh->vertices[i * 4 + 3];
        Vec3 centre = road->points[i];
        EXPECT_NEAR(Distance(left, right), 11.0f, 0.05f) << "section " << i;
        EXPECT_NEAR(Distance((left + right) * 0.5f, centre), 0, 0.01f) << "section " << i;
        EXPECT_NEAR(Distance(mesh->vertices[i * 4 + 1], mesh->vertices[i * 4 + 2]), 9.0f, 0.05f);
    }
    // Normals point up and every triangle faces up, so the road is lit and drawn from above.
    for (const Vec3& n : mesh->normals) EXPECT_GT(n.y, 0.99f);
    for (int t = 0; t < mesh->triangleCount(); ++t) {
        const auto& v = mesh->vertices;
        const auto& ix = mesh->indices;
        Vec3 face = Cross(v[ix[t * 3 + 1]] - v[ix[t * 3]], v[ix[t * 3 + 2]] - v[ix[t * 3]]);
        EXPECT_GT(face.y, 0) << "triangle " << t;
    }
    // Renderer and collider hold this very mesh.
    EXPECT_EQ(o->GetComponent<MeshRenderer>()->mesh, mesh);
    auto* collider = o->GetComponent<MeshCollider>();
    EXPECT_EQ(collider->vertices, mesh->vertices);
    EXPECT_EQ(collider->indices, mesh->indices);

    // The physics world has it: the surface is where the centre line says, and nothing lies
    // beyond the shoulder.
    Frames(1);
    Vec3 mid = road->points[9];
    EXPECT_NEAR(SurfaceAt(mid.x, mid.z), mid.y, 0.05f);
    Vec3 outward = Vec3{mid.x - 30, 0, mid.z}.Normalized();  // away from the bend's centre
    Vec3 onShoulder = mid + outward * 5.2f, beyond = mid + outward * 6.0f;
    EXPECT_NEAR(SurfaceAt(onShoulder.x, onShoulder.z), mid.y, 0.1f);
    EXPECT_TRUE(std::isnan(SurfaceAt(beyond.x, beyond.z)));
}

TEST_F(RoadMeshTest, RailsAndSkirtsAreWallsAlongBothEdges) {
    SceneObject* o = Road({{0, 2, 0}, {0, 2, 20}, {0, 2, 40}}, 10, 0, 1.0f, 4.0f);
    Frames(1);
    const Mesh* mesh = o->GetComponent<RoadMesh>()->builtMesh();
    ASSERT_NE(mesh, nullptr);
    float top = -1e9f, bottom = 1e9f;
    for (const Vec3& v : mesh->vertices) {
        top = std::max(top, v.y);
        bottom = std::min(bottom, v.y);
        EXPECT_LE(std::fabs(v.x), 5.0f + 1e-4f);
    }
    EXPECT_NEAR(top, 3.0f, 1e-4f);
    EXPECT_NEAR(bottom, -2.0f, 1e-4f);
    // Surface, two rails and two skirts: five strips of two triangles per leg.
    EXPECT_EQ(mesh->triangleCount(), 2 * 2 * 5);
    for (const Vec3& n : mesh->normals) EXPECT_NEAR(n.Length(), 1.0f, 1e-4f);
    // The deck is the first sub-mesh and the walls the second, so a second material slot
    // dresses the walls alone: every deck triangle is at deck height, every wall one is not flat.
    ASSERT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->SubMeshRange(0), std::make_pair(0, 2 * 2 * 3));
    EXPECT_EQ(mesh->SubMeshRange(1), std::make_pair(2 * 2 * 3, 2 * 2 * 4 * 3));
    auto [wallFirst, wallCount] = mesh->SubMeshRange(1);
    for (int i = wallFirst; i < wallFirst + wallCount; ++i)
        EXPECT_NEAR(mesh->normals[static_cast<size_t>(mesh->indices[static_cast<size_t>(i)])].y, 0.0f, 1e-4f);
    // A truck sliding sideways on the deck meets the rail.
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 2.5f, 20}, {1, 0, 0}, 20, &hit));
    EXPECT_NEAR(hit.point.x, 5.0f, 0.05f);
}

TEST_F(RoadMeshTest, ACopyBuildsItsOwnMesh) {
    SceneObject* original = Road({{0, 0, 0}, {0, 0, 50}}, 9);
    Frames(1);
    SceneObject* copy = engine.Instantiate(*original, {100, 0, 0}, Quat{});
    Frames(1);
    const Mesh* mine = original->GetComponent<RoadMesh>()->builtMesh();
    const Mesh* theirs = copy->GetComponent<RoadMesh>()->builtMesh();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh, theirs);
    EXPECT_EQ(mine->vertices, theirs->vertices);

    // The copy's road stands after the original has gone, where the copy was put.
    engine.Destroy(original);
    Frames(2);
    ASSERT_NE(copy->GetComponent<RoadMesh>()->builtMesh(), nullptr);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh, copy->GetComponent<RoadMesh>()->builtMesh());
    EXPECT_NEAR(SurfaceAt(100, 25), 0, 0.05f);
    EXPECT_TRUE(std::isnan(SurfaceAt(0, 25)));
}

// A straight road running into a climbing bend, as two pieces that share the point where the
// bend begins: told of each other, their end sections are the same edge, so no gap opens
// across the road between them and the texture runs on.
TEST(RoadMeshJoinTest, PiecesLaidEndToEndMeetEdgeToEdge) {
    std::vector<Vec3> bend = Bend();
    RoadMesh straight, curve;
    straight.points = {{0, 0, -40}, {0, 0, -20}, {0, 0, 0}};
    curve.points = bend;
    for (RoadMesh* r : {&straight, &curve}) {
        r->width = 9;
        r->shoulder = 1;
    }
    // Each surface row is the four vertices of one section: shoulder, carriageway, shoulder.
    auto lastRow = [](const Mesh& m) { return std::vector<Vec3>(m.vertices.begin() + 8, m.vertices.begin() + 12); };
    auto firstRow = [](const Mesh& m) { return std::vector<Vec3>(m.vertices.begin(), m.vertices.begin() + 4); };
    auto worstGap = [](const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
        float worst = 0;
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, Distance(a[i], b[i]));
        return worst;
    };
    // Unjoined, the ends are cut each square to its own piece: the edges part at the shoulders.
    EXPECT_GT(worstGap(lastRow(RoadMesh::BuildMesh(straight)), firstRow(RoadMesh::BuildMesh(curve))), 0.05f);

    straight.after = {bend[1]};
    curve.before = {straight.points[1]};
    curve.uvStart = 40;
    Mesh a = RoadMesh::BuildMesh(straight), b = RoadMesh::BuildMesh(curve);
    ASSERT_FALSE(a.vertices.empty());
    ASSERT_FALSE(b.vertices.empty());
    EXPECT_LT(worstGap(lastRow(a), firstRow(b)), 1e-4f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(a.normals[8 + i].y, b.normals[i].y, 1e-4f);
        EXPECT_NEAR(a.uv[8 + i].y, b.uv[i].y, 1e-4f);  // 40 m run: four repeats of the texture
    }
    EXPECT_NEAR(b.uv[0].y, 4.0f, 1e-4f);

    // A join point that cannot give a direction is refused.
    RoadMesh bad = curve;
    bad.before = {bend[0]};
    EXPECT_EQ(bad.Validate(), "before lies on top of the road's first point");
    bad.before = {{0, 0, -20}, {0, 0, -10}};
    EXPECT_EQ(bad.Validate(), "before holds 2 points, at most 1");
    bad.before.clear();
    bad.after = {{std::numeric_limits<float>::infinity(), 0, 0}};
    EXPECT_EQ(bad.Validate(), "after is not a finite position");
}

TEST_F(RoadMeshTest, BadDataBuildsNoRoadAndSaysWhy) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        float width;
        const char* message;
    } cases[] = {
        {"no points", {}, 9, "the centre line has 0 point(s), needs at least 2"},
        {"one point", {{0, 0, 0}}, 9, "the centre line has 1 point(s), needs at least 2"},
        {"zero width", {{0, 0, 0}, {0, 0, 10}}, 0, "width must be more than 0 metres"},
        {"negative width", {{0, 0, 0}, {0, 0, 10}}, -3, "width must be more than 0 metres"},
        {"width not a number", {{0, 0, 0}, {0, 0, 10}}, nan, "width must be more than 0 metres"},
        {"point not a number", {{0, 0, 0}, {nan, 0, 10}}, 9, "centre line point 1 is not a finite position"},
        {"points on top of each other",
         {{0, 0, 0}, {0, 1, 0}, {0, 0, 10}},
         9,
         "centre line points 0 and 1 lie on top of each other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.ClearCaptured();
        SceneObject* o = Road(c.points, c.width);
        EXPECT_NE(o->GetComponent<RoadMesh>()->Validate().find(c.message), std::string::npos)
            << o->GetComponent<RoadMesh>()->Validate();
        Frames(2);
        EXPECT_EQ(o->GetComponent<RoadMesh>()->builtMesh(), nullptr);
        EXPECT_EQ(o->GetComponent<MeshRenderer>()->mesh, nullptr);
        EXPECT_EQ(LogCount(std::string("RoadMesh on Road: builds no road: ") + c.message), 1);
        engine.Destroy(o);
        Frames(1);
    }
    // Other bad settings are caught the same way.
    RoadMesh r;
    r.points = {{0, 0, 0}, {0, 0, 10}};
    r.shoulder = -1;
    EXPECT_EQ(r.Validate(), "shoulder must be 0 or more metres");
    r.shoulder = 0;
    r.uvLength = 0;
    EXPECT_EQ(r.Validate(), "uvLength must be more than 0 metres");
    EXPECT_TRUE(RoadMesh::BuildMesh(r).vertices.empty());
}

}  // namespace
}  // namespace hw::test
