#include "PhysicsFixture.h"
#include "testsupport/TestRoad.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/VehicleController.h"
#include "testsupport/TestTruck.h"

namespace hw::test {
namespace {

TEST_F(PhysicsTest, BodyAddedLaterTakesOverTheCollidersBelowIt) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});  // static scenery for now
    SceneObject* lid = engine->CreateObject("Lid", crate);
    lid->transform().SetLocalPosition({0, 0.75f, 0});
    lid->AddComponent<BoxCollider>()->size = {1, 0.5f, 1};
    Run(0.5f);
    EXPECT_EQ(crate->transform().position().y, 3.0f);
    crate->AddComponent<Rigidbody>()->mass = 20;
    Run(2.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "falls as one body";
    EXPECT_NEAR(lid->transform().position().y, 1.25f, 0.02f) << "with its lid";
    // Without the body the pieces stay where they are, as scenery.
    engine->Destroy(crate->GetComponent<Rigidbody>());
    Run(1.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    SceneObject* ball = engine->CreateObject("Ball");
    ball->transform().SetLocalPosition({0, 4, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    Run(2.0f);
    EXPECT_NEAR(ball->transform().position().y, 1.75f, 0.05f) << "lands on the lid, now scenery";
}

TEST_F(PhysicsTest, RaycastNamesThePartOfABodyOfSeveralColliders) {
    // A truck is one body of several colliders: a ray must say which part it met, not just
    // that it met the body.
    SceneObject* truck = Box("Truck", {0, 1, 0}, {2, 1, 4}, 1000, true);
    SceneObject* cab = engine->CreateObject("Cab", truck);
    cab->transform().SetLocalPosition({0, 1.5f, 1.5f});
    cab->AddComponent<BoxCollider>()->size = {2, 2, 1};
    Box("Ground", {0, -5, 0}, {40, 1, 40});
    Run(0.1f);
    struct Case {
        const char* what;
        Vec3 from;
        const char* expected;
    };
    for (const Case& c :
         {Case{"down onto the cab", {0, 10, 1.5f}, "Cab"}, Case{"down onto the bed", {0, 10, -1.5f}, "Truck"},
          Case{"beside the truck", {5, 10, 0}, "Ground"}}) {
        RaycastHit hit;
        ASSERT_TRUE(world->Raycast(c.from, {0, -1, 0}, 30, &hit)) << c.what;
        ASSERT_NE(hit.collider, nullptr) << c.what;
        EXPECT_EQ(hit.collider->gameObject()->name, c.expected) << c.what;
    }
}

TEST_F(PhysicsTest, ARayPassingAnObjectGoesThroughItsPartsToWhatLiesBeyond) {
    // A truck (one body of two colliders) with a load of its own body on it, and a wall and
    // the ground beyond: a ray passing the truck meets the first thing that is not the truck.
    SceneObject* truck = Box("Truck", {0, 1, 0}, {2, 1, 4}, 1000, true);
    SceneObject* cab = engine->CreateObject("Cab", truck);
    cab->transform().SetLocalPosition({0, 1.5f, 1.5f});
    cab->AddComponent<BoxCollider>()->size = {2, 2, 1};
    Box("Load", {0, 1, -1}, {1.5f, 1, 1.5f}, 50, true, false, truck);
    Box("Wall", {0, 2, -8}, {6, 4, 0.5f});
    Box("Ground", {0, -5, 0}, {40, 1, 40});
    Run(0.1f);
    struct Case {
        const char* what;
        Vec3 from, dir;
        const SceneObject* passing;
        const char* expected;
    };
    for (const Case& c : {Case{"down onto the cab", {0, 10, 1.5f}, {0, -1, 0}, nullptr, "Cab"},
                          Case{"down past the cab", {0, 10, 1.5f}, {0, -1, 0}, truck, "Ground"},
                          Case{"down onto the load", {0, 10, -1}, {0, -1, 0}, nullptr, "Load"},
                          Case{"down past the load and the bed", {0, 10, -1}, {0, -1, 0}, truck, "Ground"},
                          Case{"from the cab back through the load", {0, 2.2f, 1.5f}, {0, 0, -1}, truck, "Wall"},
                          Case{"past another object, not this one", {0, 10, -1}, {0, -1, 0}, cab, "Load"}}) {
        RaycastHit hit;
        ASSERT_TRUE(world->Raycast(c.from, c.dir, 30, &hit, c.passing)) << c.what;
        ASSERT_NE(hit.collider, nullptr) << c.what;
        EXPECT_EQ(hit.collider->gameObject()->name, c.expected) << c.what;
    }
    RaycastHit hit;
    EXPECT_FALSE(world->Raycast({0, 10, 1.5f}, {0, 1, 0}, 30, &hit, truck)) << "nothing above";
}

TEST_F(PhysicsTest, MeshColliderIsTheTrianglesItsIndicesName) {
    // Two quads, each its own four corners, with spare vertices before and between them (a
    // land's grid shares its corners, a road's pieces repeat theirs): the triangles come from
    // the indices, whatever else the vertex list holds. The scale is applied to each corner.
    SceneObject* ground = engine->CreateObject("Ground");
    ground->transform().SetLocalScale({2, 1, 2});
    std::vector<Vec3> vertices = {{99, 50, 99}, {0, 1, 0}, {5, 1, 0}, {0, 1, 5}, {5, 1, 5},
                                  {-9, 30, -9}, {5, 3, 0}, {9, 3, 0}, {5, 3, 5}, {9, 3, 5}};
    ground->AddComponent<MeshCollider>()->SetMesh(vertices, {1, 3, 2, 2, 3, 4, 6, 8, 7, 7, 8, 9});
    Run(0.1f);
    struct Case {
        const char* what;
        Vec3 from;
        bool hits;
        float height;
    };
    for (const Case& c : {Case{"the low quad", {4, 10, 4}, true, 1}, Case{"the high quad", {14, 10, 4}, true, 3},
                          Case{"where no triangle is", {-6, 60, 4}, false, 0},
                          Case{"under the spare vertex", {198, 60, 198}, false, 0}}) {
        RaycastHit hit;
        ASSERT_EQ(world->Raycast(c.from, {0, -1, 0}, 100, &hit), c.hits) << c.what;
        if (c.hits) {
            EXPECT_NEAR(hit.point.y, c.height, 1e-4f) << c.what;
        }
    }
}

TEST_F(PhysicsTest, CratesLandOnAHeightGridsHighGroundWhereverItLies) {
    // Low land (0) with raised flat tops of 3 by 3 samples at its corners, at the middle of an
    // edge, in the middle and further out; cells of 4 by 5 m, the object off the origin and
    // stretched 1.5 times upwards, so the tops stand 9 m above the land's base. A crate dropped
    // over each top stands on it; over the low land between them, on the low land.
    constexpr int W = 41, L = 31;
    std::vector<float> heights(W * L, 0.0f);
    struct Top {
        const char* what;
        int i, j;  // the top's first sample
    };
    const std::vector<Top> tops = {{"first corner", 0, 0},     {"far corner", W - 3, L - 3}, {"other corner", W - 3, 0},
                                   {"edge middle", 19, L - 3}, {"middle", 19, 14},           {"further out", 30, 22}};
    for (const Top& t : tops)
        for (int j = t.j; j < t.j + 3; ++j)
            for (int i = t.i; i < t.i + 3; ++i) heights[static_cast<size_t>(j * W + i)] = 6;
    SceneObject* land = engine->CreateObject("Land");
    land->transform().SetPosition({-30, -2, 15});
    land->transform().SetLocalScale({1, 1.5f, 1});
    land->AddComponent<MeshCollider>()->SetHeightGrid(W, L, 4, 5, heights);
    auto at = [&](float i, float j) { return Vec3{-30 + 4 * i, 0, 15 + 5 * j}; };
    std::vector<std::pair<std::string, SceneObject*>> crates;
    for (const Top& t : tops) {
        Vec3 p = at(static_cast<float>(t.i) + 1, static_cast<float>(t.j) + 1) + Vec3{0, 8, 0};
        crates.emplace_back(t.what, Box(std::string("Crate on ") + t.what, p, {1, 1, 1}, 5));
    }
    crates.emplace_back("low land", Box("Crate low", at(10.5f, 7.5f) + Vec3{0, 8, 0}, {1, 1, 1}, 5));
    Run(3.0f);
    for (const auto& [what, crate] : crates) {
        float want = what == "low land" ? -2 + 0.5f : -2 + 9 + 0.5f;
        EXPECT_NEAR(crate->transform().position().y, want, 0.05f) << what;
    }
}

TEST_F(PhysicsTest, ASceneryRayGoesThroughEveryBodyToTheSceneryBeyond) {
    SceneObject* truck = Box("Truck", {0, 1, 0}, {2, 1, 4}, 1000, true);
    Box("Load", {0, 2, 0}, {1, 1, 1}, 50);
    Box("Car", {6, 1, 0}, {2, 1.5f, 4}, 900, true);
    Box("Shelf", {-6, 2, 0}, {2, 0.2f, 2});
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Run(0.1f);
    struct Case {
        const char* what;
        Vec3 from, dir;
        const char* expected;  // nullptr: nothing met
    };
    for (const Case& c : {Case{"down through the load and the truck", {0, 10, 0}, {0, -1, 0}, "Ground"},
                          Case{"down through a car", {6, 10, 0}, {0, -1, 0}, "Ground"},
                          Case{"down onto a shelf", {-6, 10, 0}, {0, -1, 0}, "Shelf"},
                          Case{"along through the car and the truck to the shelf", {12, 2, 0}, {-1, 0, 0}, "Shelf"},
                          Case{"up from inside the truck", {0, 1, 0}, {0, 1, 0}, nullptr}}) {
        RaycastHit hit;
        bool met = world->RaycastScenery(c.from, c.dir, 30, &hit);
        ASSERT_EQ(met, c.expected != nullptr) << c.what;
        if (!met) continue;
        ASSERT_NE(hit.collider, nullptr) << c.what;
        EXPECT_EQ(hit.collider->gameObject()->name, c.expected) << c.what;
    }
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 30, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Load") << "a plain ray still meets bodies";
    EXPECT_EQ(truck->transform().position().y, 1.0f);
}

TEST_F(PhysicsTest, ObjectsMadeBeforeTheWorldJoinItAtItsFirstStep) {
    engine->SetPhysics(nullptr);
    world = nullptr;
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, 5);
    auto w = std::make_unique<PhysicsWorld>(*engine);
    world = w.get();
    engine->SetPhysics(std::move(w));
    Run(2.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(world->BodyCount(), 1);
}

TEST_F(PhysicsTest, ReplacedWorldTakesOverADrivingTruck) {
    TestRoad::Build(*engine);
    SceneObject* truck = TestTruck::Build(*engine, {0, 0.6f, 5});
    engine->input.driving = {1, 0, 0, 0};
    Run(2.0f);
    float z = truck->transform().position().z;
    auto w = std::make_unique<PhysicsWorld>(*engine);
    world = w.get();
    engine->SetPhysics(std::move(w));  // the old world goes, with the vehicle built on it
    Run(2.0f);
    EXPECT_GT(truck->transform().position().z, z + 5) << "drives on in the new world";
    EXPECT_EQ(truck->GetComponent<VehicleController>()->WheelsOnGround(), 4);
}

TEST_F(PhysicsTest, FallingBelowTheFloorIsReportedOnce) {
    world->worldFloor = -5;
    SceneObject* rock = Box("Rock", {0, 0, 0}, {1, 1, 1}, 5);
    Run(3.0f);
    EXPECT_LT(rock->transform().position().y, -5);
    int lines = 0;
    for (const auto& l : log.Captured()) lines += l.find("'Rock' fell below the world floor") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(PhysicsTest, MovedDynamicBodyGoesWhereItsTransformWasPut) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
    Run(0.5f);
    crate->transform().SetPosition({10, 0.5f, 10});  // a respawn
    Run(0.5f);
    EXPECT_LT(Distance(crate->transform().position(), {10, 0.5f, 10}), 0.02f);
}

class WheelCountTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(WheelCountTest, TruckStandsDrivesAndTurns) {
    TestRoad::Build(*engine);
    SceneObject* truck = TestTruck::Build(*engine, {0, 0.6f, 5}, {}, GetParam());
    auto* v = truck->GetComponent<VehicleController>();
    Run(1.0f);
    EXPECT_EQ(v->WheelsOnGround(), GetParam());
    engine->input.driving = {1, 0, 0.3f, 0};
    Run(6.0f);
    EXPECT_GT(v->speedKmh(), 30);
    EXPECT_GT(truck->transform().eulerAngles().y, 10);
    EXPECT_LT(truck->transform().eulerAngles().y, 180) << "turned right";
    EXPECT_GT(truck->transform().up().y, 0.98f);
}

INSTANTIATE_TEST_SUITE_P(Wheels, WheelCountTest, ::testing::Values(4, 6));

TEST_F(PhysicsTest, StaticSceneryStandsWhereItWasLastSwitchedOn) {
    // Static scenery is built once where it stands; moved while switched off, it is found
    // and stood on at its new place when it is switched on again, and not at the old one.
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* shelf = Box("Shelf", {0, 2, 0}, {2, 0.2f, 2});
    Run(0.2f);
    auto* box = shelf->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    shelf->transform().SetPosition({5, 2, 0});
    box->SetEnabled(true);
    SceneObject* ball = engine->CreateObject("Ball");
    ball->transform().SetLocalPosition({5, 5, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    Run(2.0f);
    EXPECT_NEAR(ball->transform().position().y, 2.35f, 0.05f) << "lands on the shelf at its new place";
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 30, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Floor") << "nothing left at the old place";
    ASSERT_TRUE(world->Raycast({5.8f, 10, 0}, {0, -1, 0}, 30, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Shelf");
}

}  // namespace
}  // namespace hw::test
