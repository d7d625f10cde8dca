#include <tuple>

#include "PhysicsFixture.h"
#include "platform/physics/PathFollower.h"
#include "testsupport/TestRoad.h"
#include "platform/physics/VehicleController.h"
#include "testsupport/TestTruck.h"

namespace hw::test {
namespace {

enum class Mover { Dynamic, Kinematic, Truck };

const char* Name(Mover m) { return m == Mover::Dynamic ? "Dynamic" : m == Mover::Kinematic ? "Kinematic" : "Truck"; }

using PassCase = std::tuple<float /*speed*/, float /*thickness*/, Mover, int /*hz*/>;

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// Every trigger slab on the way is entered once and left once, by bodies small and large,
// pushed, carried or driven, at every speed the game reaches and beyond.
TEST_P(TriggerPassTest, EverySlabOnTheWayIsEnteredAndLeftOnce) {
    auto [speed, thickness, mover, hz] = GetParam();
    Reset(1.0f / static_cast<float>(hz));
    constexpr int Slabs = 4;
    std::vector<ContactRecorder*> slabs;
    for (int i = 0; i < Slabs; ++i) {
        SceneObject* s =
            Box("Slab" + std::to_string(i), {0, 1.5f, 15.37f + 10.29f * i}, {12, 4, thickness}, 0, false, true);
        slabs.push_back(Record(s));
    }
    SceneObject* body = nullptr;
    if (mover == Mover::Dynamic) {
        body = engine->CreateObject("Mover");
        body->transform().SetLocalPosition({0, 1.5f, 0});
        auto* rb = body->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->angularDrag = 0;
        body->AddComponent<SphereCollider>()->radius = 0.25f;
        rb->SetVelocity({0, 0, speed});
    } else if (mover == Mover::Kinematic) {
        body = Box("Mover", {0, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, 1, true);
        auto* path = body->AddComponent<PathFollower>();
        path->waypoints = {{0, 1.5f, 200}};
        path->speed = speed;
        path->loop = false;
    } else {
        TestRoad::Build(*engine);
        body = TestTruck::Build(*engine, {0, 0.6f, 0}, {}, 4, "Mover");
        Frames(1);
        body->GetComponent<Rigidbody>()->SetVelocity({0, 0, speed});
    }
    ContactRecorder* own = Record(body);
    auto* vehicle = body->GetComponent<VehicleController>();
    for (int frame = 0; frame < static_cast<int>(60 * (165.0f / speed + 1)); ++frame) {
        if (body->transform().position().z > 70) break;
        // The truck keeps its speed against rolling resistance.
        if (vehicle) vehicle->SetInputOverride({vehicle->speedKmh() / 3.6f < speed ? 0.6f : 0.0f, 0, 0, 0});
        engine->Frame(1.0f / 60.0f);
    }
    ASSERT_GT(body->transform().position().z, 15.0f + 10.0f * Slabs) << "the mover never got past the slabs";
    // The truck's body object hears its own collider and its cab's, one pair each.
    int colliders = mover == Mover::Truck ? 2 : 1;
    for (int i = 0; i < Slabs; ++i) {
        ContactRecorder& slab = *slabs[static_cast<size_t>(i)];
        EXPECT_EQ(slab.Count("enter:Mover"), 1) << "slab " << i;
        EXPECT_EQ(slab.Count("exit:Mover"), 1) << "slab " << i;
        if (mover == Mover::Truck) {
            EXPECT_EQ(slab.Count("enter:Cab"), 1) << "slab " << i;
            EXPECT_EQ(slab.Count("exit:Cab"), 1) << "slab " << i;
        }
        EXPECT_EQ(own->Count("enter:Slab" + std::to_string(i)), colliders) << "slab " << i;
        EXPECT_EQ(own->Count("exit:Slab" + std::to_string(i)), colliders) << "slab " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, TriggerPassTest,
                         ::testing::Combine(::testing::Values(5.0f, 10.0f, 20.0f, 30.0f, 45.0f, 60.0f),
                                            ::testing::Values(0.2f, 1.0f),
                                            ::testing::Values(Mover::Dynamic, Mover::Kinematic, Mover::Truck),
                                            ::testing::Values(60, 120)),
                         [](const auto& info) {
                             return std::string(Name(std::get<2>(info.param))) + "_" +
                                    std::to_string(static_cast<int>(std::get<0>(info.param))) + "ms_" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param) * 10)) + "dm_" +
                                    std::to_string(std::get<3>(info.param)) + "Hz";
                         });

// A body made of a main shape and parts that only hold things in (walls set not to reach
// triggers) meets a zone once with its main shape; the walls crossing the zone's edge later,
// as the body moves on, add no enter or exit.
TEST_F(PhysicsTest, PartsThatDoNotReachTriggersAddNoEntersOfTheirOwn) {
    for (bool walls : {true, false}) {
        SCOPED_TRACE(walls ? "walls kept out" : "walls reach triggers");
        Reset(1.0f / 120.0f);
        ContactRecorder* zone = Record(Box("Zone", {0, 0, 10}, {6, 4, 4}, 0, false, true));
        SceneObject* mover = Box("Mover", {0, 0, 0}, {1, 1, 1}, 10);  // the frame at the front
        mover->GetComponent<Rigidbody>()->useGravity = false;
        SceneObject* wall = engine->CreateObject("Wall", mover);
        wall->transform().SetLocalPosition({0, 0, -3});  // a wall well behind it
        auto* box = wall->AddComponent<BoxCollider>();
        box->size = {1, 1, 1};
        box->reachesTriggers = !walls;
        Frames(1);
        mover->GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
        Run(1.9f);  // the frame is in the zone, the wall not yet
        ASSERT_EQ(zone->Count("enter:Mover"), 1);
        Run(1.0f);  // now the wall is in too
        EXPECT_EQ(zone->Count("enter:Wall"), walls ? 0 : 1);
        Run(4.0f);  // and both are through
        EXPECT_EQ(zone->Count("exit:Mover"), 1);
        EXPECT_EQ(zone->Count("exit:Wall"), walls ? 0 : 1);
    }
}

}  // namespace
}  // namespace hw::test
