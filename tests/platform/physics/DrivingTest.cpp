/*
 * Drives the test truck through a real engine and checks speed, braking, steering, holding and the
 * autopilot. The fixture builds the road and truck and lets the truck settle, then tests set the
 * engine's driving input and advance frames, either through Drive or through the base fixture's
 * Run. Results are read back from the vehicle, the body and the transform. SteeringTest stands
 * apart: it calls the steering ramp directly and needs no engine.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Autopilot.h"
#include "testsupport/TestRoad.h"
#include "platform/physics/VehicleController.h"
#include "testsupport/TestTruck.h"

namespace hw::test {
namespace {

// The proving ground with a truck at its start, settled on its wheels.
class DrivingTest : public PhysicsTest {
protected:
    TestRoad road;
    SceneObject* truck = nullptr;
    VehicleController* vehicle = nullptr;
    Rigidbody* body = nullptr;

    void SetUp() override {
        // The base SetUp must come first, since it creates the engine and world that the road and
        // truck are built in.
        PhysicsTest::SetUp();
        road = TestRoad::Build(*engine);
        truck = TestTruck::Build(*engine, road.start + Vec3{0, 0.6f, 0});
        vehicle = truck->GetComponent<VehicleController>();
        body = truck->GetComponent<Rigidbody>();
        Run(1.0f);
    }

    float Speed() const { return vehicle->speedKmh(); }
    float Upright() const { return truck->transform().up().y; }

    // Drives with fixed controls for `seconds`, or until `until` holds.
    template <class Pred>
    void Drive(DrivingControls c, float seconds, Pred until) {
        // The controls stay set after Drive returns, so a later Run goes on driving with them
        // until another value is written.
        engine->input.driving = c;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            // Checked before each frame: a condition that already holds advances nothing. Running
            // out of time ends the loop just as quietly, so callers check afterwards what was
            // reached.
            if (until()) break;
            engine->Frame(1.0f / 60.0f);
        }
    }
    void Drive(DrivingControls c, float seconds) {
        Drive(c, seconds, [] { return false; });
    }
};

TEST_F(DrivingTest, StandsOnItsWheelsAtRest) {
    EXPECT_EQ(vehicle->WheelsOnGround(), 4);
    EXPECT_GT(Upright(), 0.999f);
    EXPECT_NEAR(Speed(), 0, 0.1f);
    float y = truck->transform().position().y;
    Run(2.0f);
    EXPECT_NEAR(truck->transform().position().y, y, 0.01f) << "settled, not sinking";
    // The wheel objects sit on the road: centre one radius above it.
    SceneObject* wheel = truck->FindPath("Wheels")->GetChild(0);
    EXPECT_NEAR(wheel->transform().position().y, 0.52f, 0.05f);
}

TEST_F(DrivingTest, ThrottleReachesTopSpeedAndNoMore) {
    Drive({1, 0, 0, 0}, 60, [&] { return Speed() > vehicle->topSpeedKmh - 0.5f; });
    EXPECT_GT(Speed(), vehicle->topSpeedKmh - 2);
    // The first drive ends as soon as the speed is within 0.5 km/h of the top; holding the
    // throttle for five more seconds is what would reveal an overshoot.
    Drive({1, 0, 0, 0}, 5);
    EXPECT_LT(Speed(), vehicle->topSpeedKmh + 1);
    EXPECT_GT(Upright(), 0.99f);
    EXPECT_NEAR(truck->transform().position().x, 0, 1.0f) << "straight ahead";
}

TEST_F(DrivingTest, BrakesToAStandstillAndReverses) {
    Drive({1, 0, 0, 0}, 20, [&] { return Speed() > 60; });
    // The stopping distance below means nothing unless the truck really got up to speed, so a
    // timeout in the drive above ends the test here.
    ASSERT_GT(Speed(), 59);
    float z = truck->transform().position().z;
    Drive({0, 1, 0, 0}, 20, [&] { return std::fabs(Speed()) < 0.1f; });
    float stopping = truck->transform().position().z - z;
    // 60 km/h is 16.7 m/s, and v * v / (2 * d) turns the bounds into a mean deceleration: 40 m
    // needs about 3.5 m/s2, 10 m about 13.9 m/s2.
    EXPECT_LT(stopping, 40.0f) << "from 60 km/h";
    EXPECT_GT(stopping, 10.0f);
    Drive({-1, 0, 0, 0}, 10);
    // Reverse speed is negative, so the two checks together allow from 3 km/h short of the reverse
    // limit to 1 km/h beyond it.
    EXPECT_LT(Speed(), -vehicle->maxReverseKmh + 3);
    EXPECT_GT(Speed(), -vehicle->maxReverseKmh - 1);
}

TEST_F(DrivingTest, SteersRightWithPositiveSteer) {
    Drive({0.5f, 0, 1, 0}, 4);
    EXPECT_GT(truck->transform().position().x, 1.0f);
    EXPECT_GT(vehicle->steerAngle(), 10.0f);
}

TEST(SteeringTest, TheRampReachesFullLockInAThirdOfASecondAndLetsGoFaster) {
    struct Case {
        const char* what;
        float from, target, seconds, expect;
    };
    const Case cases[] = {
        {"a tenth of a second in", 0, 1, 0.1f, 0.3f},
        {"full lock after a third of a second", 0, 1, 0.34f, 1},
        {"no further than the control", 0, 0.5f, 1, 0.5f},
        {"let go: back at the quicker rate", 1, 0, 0.1f, 0.5f},
        {"straight again within a fifth of a second", 1, 0, 0.2f, 0},
        {"across to the other side: the return rate", 1, -1, 0.1f, 0.5f},
        {"easing off the stick is a return too", 1, 0.5f, 0.05f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float v = c.from;
        // Each step is 1/120 s, with rate 3 away from centre and 5 on the way back. A tenth of a
        // second is 12 steps: 12 * 3 / 120 = 0.3 going in, 12 * 5 / 120 = 0.5 coming back. 0.34 s
        // rounds to 41 steps, which would give 1.025, so that case also shows the ramp stopping at
        // its target.
        for (int i = 0; i < static_cast<int>(std::lround(c.seconds * 120)); ++i)
            v = VehicleController::RampSteer(v, c.target, 3, 5, 1.0f / 120);
        EXPECT_NEAR(v, c.expect, 0.02f);
    }
}

TEST_F(DrivingTest, TheWheelsReachFallsWithSpeedToWhatTheTyresCanTakeSafely) {
    EXPECT_FLOAT_EQ(vehicle->SteerReach(0), vehicle->maxSteerAngle);
    EXPECT_FLOAT_EQ(vehicle->SteerReach(6), vehicle->maxSteerAngle) << "full lock at walking pace";
    // Starting from full lock means that the reach must already be reduced at 30 km/h, then shrink
    // further at each higher speed.
    float last = vehicle->maxSteerAngle;
    for (float kmh : {30.f, 40.f, 60.f, 90.f, 110.f}) {
        SCOPED_TRACE(kmh);
        float reach = vehicle->SteerReach(kmh);
        EXPECT_LT(reach, last);
        float v = kmh / 3.6f;
        // Sideways acceleration in a turn: the radius is wheelbase / tan(angle), so v * v / radius
        // becomes this product. At 90 km/h, v is 25 m/s, and with a 5.4 m wheelbase the tangent is
        // multiplied by about 116.
        float pull = v * v * std::tan(reach * Mathf::Deg2Rad) / vehicle->Wheelbase();
        EXPECT_LE(pull, vehicle->steerPull * 1.01f) << "full lock asks no more of the tyres than that";
        last = reach;
    }
    EXPECT_LT(vehicle->SteerReach(-30), vehicle->maxSteerAngle) << "in reverse as well";
    EXPECT_NEAR(vehicle->Wheelbase(), 5.4f, 0.01f);
}

TEST_F(DrivingTest, KeysRampTheWheelAndAStickSteersInProportionUnderTheSameLimit) {
    Drive({1, 0, 0, 0}, 20, [&] { return Speed() > 40; });
    engine->input.driving = {0.4f, 0, 1, 0};
    Run(0.1f);
    EXPECT_NEAR(vehicle->steerInput(), 0.3f, 0.05f) << "not at once";
    // With the first 0.1 s this makes 0.35 s at full control, just past the third of a second that
    // the ramp needs.
    Run(0.25f);
    EXPECT_FLOAT_EQ(vehicle->steerInput(), 1);
    EXPECT_NEAR(vehicle->steerAngle(), vehicle->SteerReach(Speed()), 0.5f) << "full lock is what the speed allows";
    // The check above would also hold if speed limited nothing; this one shows that the limit is
    // really at work here.
    EXPECT_LT(vehicle->steerAngle(), 0.5f * vehicle->maxSteerAngle);
    engine->input.driving = {0.4f, 0, 0, 0};
    Run(0.2f);
    EXPECT_FLOAT_EQ(vehicle->steerInput(), 0);
    // Half a stick: half of what the speed allows, however long it is held.
    engine->input.driving = {0.4f, 0, -0.5f, 0};
    Run(1.0f);
    EXPECT_FLOAT_EQ(vehicle->steerInput(), -0.5f);
    EXPECT_NEAR(vehicle->steerAngle(), -0.5f * vehicle->SteerReach(Speed()), 0.3f);
    EXPECT_GT(Upright(), 0.95f);
}

TEST_F(DrivingTest, HeldTruckIgnoresItsControlsAndDrivesOnWhenReleased) {
    Vec3 at = truck->transform().position();
    body->SetKinematic(true);
    Drive({1, 0, 1, 0}, 2);
    EXPECT_LT(Distance(truck->transform().position(), at), 1e-3f);
    EXPECT_EQ(Speed(), 0);
    body->SetKinematic(false);
    // This replaces the whole control set, so the steering given during the hold is gone and the
    // truck pulls away straight.
    Drive({1, 0, 0, 0}, 3);
    EXPECT_GT(Speed(), 20);
}

TEST_F(DrivingTest, AutopilotDrivesTheStraightTheBendAndTheHillAndStops) {
    auto* pilot = truck->AddComponent<Autopilot>();
    for (Vec3 p : road.centreLine) pilot->route.push_back(RoutePoint::At(p));
    pilot->cruiseKmh = 60;
    float highest = 0;
    // At most two minutes of driving. The loop also ends on that limit, which is why Finished is
    // checked again after it.
    for (int i = 0; i < 60 * 120 && !pilot->Finished(); ++i) {
        engine->Frame(1.0f / 60.0f);
        highest = std::max(highest, truck->transform().position().y);
        ASSERT_GT(Upright(), 0.9f) << "at " << truck->transform().position().x << ","
                                   << truck->transform().position().z;
        Vec3 p = truck->transform().position();
        // Never off the road: within its half width of the nearest centre-line point.
        float nearest = 1e9f;
        // Heights are set to zero on both sides so that climbing the hill does not count as
        // leaving the road. The distance is to the listed points, not to the line between them.
        for (Vec3 c : road.centreLine) nearest = std::min(nearest, Distance({p.x, 0, p.z}, {c.x, 0, c.z}));
        ASSERT_LT(nearest, 6.0f) << "off the road at " << p.x << "," << p.z;
    }
    EXPECT_TRUE(pilot->Finished());
    EXPECT_GT(highest, TestRoad::HillHeight - 0.5f) << "went over the hill";
    EXPECT_LT(Distance(truck->transform().position(), road.end), 8.0f);
    Run(1.0f);
    EXPECT_NEAR(Speed(), 0, 0.5f);
}

}  // namespace
}  // namespace hw::test
