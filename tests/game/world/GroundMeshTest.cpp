#include <cmath>
#include <limits>

#include "WorldFixture.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Terrain.h"
#include "world/GroundMesh.h"

namespace hw::test {
namespace {

// A terrain object (Terrain, MeshCollider, GroundMesh) in a scene with a physics world: the
// ground the wheels meet must be the ground that is drawn.
class GroundMeshTest : public WorldFixture {
public:
    PhysicsWorld* world = nullptr;

    GroundMeshTest() {
        auto w = std::make_unique<PhysicsWorld>(engine);
        world = w.get();
        engine.SetPhysics(std::move(w));
    }

    // 120 x 80 m at (-20, -3, 10), a ridge and a hollow on a 13 x 9 grid of 10 m cells.
    SceneObject* Ground(bool withCollider = true) {
        SceneObject* o = engine.CreateObject("Terrain");
        o->SetActive(false);
        o->transform().SetPosition({-20, -3, 10});
        auto* terrain = o->AddComponent<Terrain>();
        TerrainData& data = terrain->terrainData;
        data.size = {120, 40, 80};
        data.heightmapWidth = 13;
        data.heightmapLength = 9;
        std::vector<float> h;
        for (int z = 0; z < 9; ++z)
            for (int x = 0; x < 13; ++x) h.push_back(8 + 6 * std::sin(x * 0.7f) + 3 * std::cos(z * 1.1f));
        data.heights = TerrainData::EncodeHeights(h);
        EXPECT_EQ(data.ResetHeights(), "");
        if (withCollider) o->AddComponent<MeshCollider>();
        o->AddComponent<GroundMesh>();
        o->SetActive(true);
        return o;
    }

    float SurfaceAt(float x, float z) const {
        RaycastHit hit;
        if (!world->Raycast({x, 100, z}, {0, -1, 0}, 200, &hit)) return std::numeric_limits<float>::quiet_NaN();
        return hit.point.y;
    }
};

TEST_F(GroundMeshTest, TheColliderIsTheDrawnGround) {
    SceneObject* o = Ground();
    Frames(2);
    auto* terrain = o->GetComponent<Terrain>();
    // Wherever a ray comes down it meets the ground at the height the terrain reads back,
    // inside cells on both sides of their diagonals, on samples and at the edges; and a ray
    // along the slope meets it where a ray straight down does.
    const Vec3 origin{-20, -3, 10};
    for (float x : {-19.5f, -13.0f, -6.2f, 3.3f, 17.0f, 44.9f, 71.0f, 99.5f})
        for (float z : {10.5f, 14.0f, 27.7f, 40.0f, 61.3f, 89.5f}) {
            float want = origin.y + terrain->terrainData.HeightAt(x - origin.x, z - origin.z);
            EXPECT_NEAR(SurfaceAt(x, z), want, 0.002f) << "at (" << x << ", " << z << ")";
            Vec3 from{x - 30, want + 20, z + 15};
            Vec3 ray = Vec3{x, want, z} - from;
            RaycastHit hit;
            if (world->Raycast(from, ray.Normalized(), ray.Length() + 1, &hit) &&
                (hit.point - Vec3{x, want, z}).Length() > 0.01f)
                EXPECT_LT(hit.distance, ray.Length()) << "a slanting ray stopped by a hill before it";
            else
                EXPECT_NEAR((hit.point - Vec3{x, want, z}).Length(), 0, 0.01f) << "at (" << x << ", " << z << ")";
        }
    // Beyond its edge there is no ground.
    EXPECT_TRUE(std::isnan(SurfaceAt(-25, 50)));
    EXPECT_TRUE(std::isnan(SurfaceAt(40, 95)));
}

TEST_F(GroundMeshTest, WithoutAColliderItSaysSoOnce) {
    Ground(false);
    Frames(2);
    EXPECT_EQ(LogCount("GroundMesh on Terrain: needs a Terrain and a MeshCollider beside it"), 1);
    EXPECT_TRUE(std::isnan(SurfaceAt(10, 40)));
}

}  // namespace
}  // namespace hw::test
