/*
 * Drives a truck along a short route in simulated time and checks that the autopilot keeps its
 * stops, copes with being held in place and gives up the controls when switched off. SetUp builds
 * the road, the truck and the route; the tests then step frames through Run or RunUntil and judge
 * by the truck's z, its speed and the autopilot's state.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Autopilot.h"
#include "testsupport/TestRoad.h"
#include "platform/physics/VehicleController.h"
#include "testsupport/TestTruck.h"

namespace hw::test {
namespace {

// A truck on autopilot up the straight: a stop that waits for Continue at 60 m, one of
// two seconds at 120 m, and the end at 180 m.
class AutopilotTest : public PhysicsTest {
protected:
    SceneObject* truck = nullptr;
    Autopilot* pilot = nullptr;
    VehicleController* vehicle = nullptr;
    Rigidbody* body = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        TestRoad::Build(*engine);
        truck = TestTruck::Build(*engine, {0, 0.6f, 5});
        vehicle = truck->GetComponent<VehicleController>();
        body = truck->GetComponent<Rigidbody>();
        pilot = truck->AddComponent<Autopilot>();
        // Whole multiples of 20 are exact in a float, so the comparisons with 60 and 120 are
        // reliable.
        for (float z = 20; z <= 180; z += 20) {
            RoutePoint p = RoutePoint::At({0, 0, z});
            p.stop = z == 60 || z == 120;
            p.wait = z == 120 ? 2.0f : 0.0f;
            pilot->route.push_back(p);
        }
        pilot->cruiseKmh = 40;
    }
    float Z() const { return truck->transform().position().z; }
    // The condition is tested before each frame and once more after the last, so one met by the
    // final frame still counts. Two seconds allow at most 120 frames.
    template <class Pred>
    bool RunUntil(float seconds, Pred p) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (p()) return true;
            engine->Frame(1.0f / 60.0f);
        }
        return p();
    }
};

TEST_F(AutopilotTest, StopsWhereTheRouteSaysAndGoesOnWhenToldOrAfterItsWait) {
    ASSERT_TRUE(RunUntil(60, [&] { return pilot->IsWaiting(); }));
    EXPECT_NEAR(Z(), 60, 4.0f);
    // Longer than the two seconds of the timed stop, so still waiting afterwards shows that this
    // one does not end by itself.
    Run(3.0f);
    EXPECT_TRUE(pilot->IsWaiting()) << "a stop without a wait waits for Continue";
    EXPECT_NEAR(vehicle->speedKmh(), 0, 0.5f);
    // Scripts call it by name: `call Autopilot.Continue`.
    engine->types.Find("Autopilot")->FindOp("Continue")->invoke(*pilot, {});
    ASSERT_TRUE(RunUntil(60, [&] { return pilot->IsWaiting(); }));
    EXPECT_NEAR(Z(), 120, 4.0f);
    // Still short of the two-second wait; the RunUntil below then sees it end.
    Run(1.5f);
    EXPECT_TRUE(pilot->IsWaiting());
    ASSERT_TRUE(RunUntil(2, [&] { return !pilot->IsWaiting(); }));
    ASSERT_TRUE(RunUntil(60, [&] { return pilot->Finished(); }));
    EXPECT_NEAR(Z(), 180, 5.0f);
    Run(1.0f);
    EXPECT_NEAR(vehicle->speedKmh(), 0, 0.5f) << "parked at the end";
}

TEST_F(AutopilotTest, WaitsWhileTheTruckIsHeldAndDrivesOnWhenReleased) {
    ASSERT_TRUE(RunUntil(30, [&] { return Z() > 30; }));
    body->SetKinematic(true);  // what a loading point does
    float held = Z();
    Run(5.0f);
    EXPECT_EQ(Z(), held);
    EXPECT_FALSE(pilot->Finished());
    body->SetKinematic(false);
    ASSERT_TRUE(RunUntil(60, [&] { return pilot->IsWaiting(); }));
    EXPECT_NEAR(Z(), 60, 4.0f);
}

TEST_F(AutopilotTest, SwitchedOffItHandsTheControlsBack) {
    ASSERT_TRUE(RunUntil(30, [&] { return Z() > 30; }));
    EXPECT_TRUE(vehicle->HasInputOverride());
    engine->types.Find("Autopilot")->FindOp("SetActive")->invoke(*pilot, std::vector<Value>{Value(false)});
    EXPECT_FALSE(vehicle->HasInputOverride());
    // The second value is the brake. It can act now that the override is gone, and coming to rest
    // before 60 m sets it apart from the route's own first stop.
    engine->input.driving = {0, 1, 0, 0};
    Run(6.0f);
    EXPECT_NEAR(vehicle->speedKmh(), 0, 0.5f) << "the player's brake";
    EXPECT_LT(Z(), 60);
}

}  // namespace
}  // namespace hw::test
