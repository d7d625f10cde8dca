/*
 * Switches bodies between kinematic and dynamic many times and checks that they neither drift,
 * sink nor keep speed. One test does it to a crate resting on a mesh, one to a truck under
 * constant throttle, both through SetKinematic. The last writes the isKinematic field directly on
 * a falling crate, where the change is picked up by the stepping that follows.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"
#include "testsupport/TestRoad.h"
#include "platform/physics/VehicleController.h"
#include "testsupport/TestTruck.h"

namespace hw::test {
namespace {

// Holding and releasing, the way loading points and the finish line do it, over and over:
// the body never drops through the ground, never jumps, and is at rest when let go.
TEST_F(PhysicsTest, ThousandHoldsAndReleasesOfACrateOnTheGround) {
    SceneObject* ground = engine->CreateObject("Ground");
    // Two triangles make a flat 100 m square at y = 0; their index order makes both face upwards.
    ground->AddComponent<MeshCollider>()->SetMesh({{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}},
                                                  {0, 2, 1, 1, 2, 3});
    SceneObject* crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1}, 200);
    auto* rb = crate->GetComponent<Rigidbody>();
    Run(1.0f);
    // Measured after settling rather than assumed, so that slow sinking over the cycles shows
    // against the crate's own resting height.
    const float rest = crate->transform().position().y;
    ASSERT_NEAR(rest, 0.5f, 0.02f);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        Vec3 before = crate->transform().position();
        rb->SetKinematic(true);
        // Holds last 1, 2 or 3 frames and the free spells below 1 or 2, so all six pairings come
        // round every six cycles.
        Frames(1 + cycle % 3);
        ASSERT_LT(Distance(before, crate->transform().position()), 1e-4f) << "held where it was, cycle " << cycle;
        rb->SetKinematic(false);
        // Compared exactly, and before any frame runs: one step of gravity would already make the
        // velocity differ from zero.
        ASSERT_EQ(rb->velocity(), Vec3{}) << "released at rest, cycle " << cycle;
        Frames(1 + cycle % 2);
        ASSERT_NEAR(crate->transform().position().y, rest, 0.02f) << "on the ground, cycle " << cycle;
    }
    Run(1.0f);
    EXPECT_NEAR(crate->transform().position().y, rest, 0.01f);
    EXPECT_LT(rb->velocity().Length(), 0.05f);
}

TEST_F(PhysicsTest, ThousandHoldsAndReleasesOfADrivingTruck) {
    TestRoad::Build(*engine);
    SceneObject* truck = TestTruck::Build(*engine, {0, 0.6f, 5});
    auto* rb = truck->GetComponent<Rigidbody>();
    auto* vehicle = truck->GetComponent<VehicleController>();
    Run(1.0f);
    const float rest = truck->transform().position().y;
    // The throttle stays on through all the cycles, so each hold has to stop a truck that is being
    // driven, and each release lets it pull away again.
    engine->input.driving = {0.3f, 0, 0, 0};
    for (int cycle = 0; cycle < 1000; ++cycle) {
        rb->SetKinematic(true);
        Vec3 held = truck->transform().position();
        Frames(2);
        ASSERT_LT(Distance(held, truck->transform().position()), 1e-4f) << "cycle " << cycle;
        ASSERT_EQ(vehicle->speedKmh(), 0.0f);
        rb->SetKinematic(false);
        Frames(1);
        // Each release starts from zero vertical speed, so the springs sag a little until
        // they push back within a frame; never down to the bump stops.
        ASSERT_GT(truck->transform().position().y, rest - 0.25f) << "cycle " << cycle;
        ASSERT_LT(truck->transform().position().y, rest + 0.1f) << "cycle " << cycle;
    }
    EXPECT_EQ(vehicle->WheelsOnGround(), 4);
    EXPECT_GT(truck->transform().up().y, 0.99f);
    // The throttle must be off before this last release, or the truck would drive on instead of
    // rolling to a stop.
    engine->input.driving = {};
    rb->SetKinematic(true);
    Frames(3);
    rb->SetKinematic(false);
    EXPECT_EQ(rb->velocity(), Vec3{});
    Run(2.0f);
    EXPECT_NEAR(truck->transform().position().y, rest, 0.02f);
    EXPECT_LT(std::fabs(vehicle->speedKmh()), 1.0f) << "rolls to a stop on its own";
}

TEST_F(PhysicsTest, HoldSetThroughThePlainFieldTakesEffectAtTheNextStep) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1}, 10);
    // Short enough that the crate, dropped from 5 m, is still falling and far from the floor when
    // the hold is set.
    Run(0.3f);
    float y = crate->transform().position().y;
    crate->GetComponent<Rigidbody>()->isKinematic = true;
    Run(0.5f);
    EXPECT_NEAR(crate->transform().position().y, y, 1e-4f) << "stopped in mid-air";
    crate->GetComponent<Rigidbody>()->isKinematic = false;
    Run(2.0f);
    // The floor's top is at y = 0, so a crate 1 m high rests with its centre at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "gravity is back";
}

}  // namespace
}  // namespace hw::test
