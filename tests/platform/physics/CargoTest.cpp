#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Autopilot.h"
#include "testsupport/TestRoad.h"
#include "platform/physics/VehicleController.h"
#include "testsupport/TestTruck.h"

namespace hw::test {
namespace {

// A loaded truck on the proving ground: three pieces of cargo of different weight on the bed.
class CargoTest : public PhysicsTest {
protected:
    TestRoad road;
    SceneObject* truck = nullptr;
    VehicleController* vehicle = nullptr;
    std::vector<SceneObject*> cargo;

    void SetUp() override {
        PhysicsTest::SetUp();
        road = TestRoad::Build(*engine);
        truck = TestTruck::Build(*engine, road.start + Vec3{0, 0.6f, 0});
        vehicle = truck->GetComponent<VehicleController>();
        cargo.push_back(TestTruck::AddCargo(*engine, truck, {1.2f, 0.8f, 1.2f}, 300, 0, 0.8f, "Heavy"));
        cargo.push_back(TestTruck::AddCargo(*engine, truck, {1.0f, 0.6f, 1.0f}, 150, 0, -1.0f, "Middle"));
        cargo.push_back(TestTruck::AddCargo(*engine, truck, {0.8f, 0.5f, 0.8f}, 50, 0, -2.8f, "Light"));
        Run(1.0f);
        for (auto* c : cargo) ASSERT_TRUE(TestTruck::CargoOnBed(*truck, *c)) << c->name << " settles on the bed";
    }

    int OnBed() const {
        int n = 0;
        for (auto* c : cargo) n += TestTruck::CargoOnBed(*truck, *c) ? 1 : 0;
        return n;
    }
};

TEST_F(CargoTest, StaysOnThroughTheBendAtAModerateSpeed) {
    auto* pilot = truck->AddComponent<Autopilot>();
    for (Vec3 p : road.centreLine)
        if (p.x < road.curveExit.x + 40) pilot->route.push_back(RoutePoint::At(p));
    pilot->cruiseKmh = 45;
    pilot->cornerAcceleration = 3.5f;  // about 37 km/h in the 30 m bend
    float fastest = 0;
    for (int i = 0; i < 60 * 90 && !pilot->Finished(); ++i) {
        engine->Frame(1.0f / 60.0f);
        fastest = std::max(fastest, vehicle->speedKmh());
        ASSERT_EQ(OnBed(), 3) << "lost cargo at " << truck->transform().position().x << ","
                              << truck->transform().position().z;
    }
    EXPECT_TRUE(pilot->Finished());
    EXPECT_GT(fastest, 40.0f);
    EXPECT_GT(truck->transform().position().x, road.curveExit.x + 20) << "through the bend";
}

TEST_F(CargoTest, FullLockAtTopSpeedIsAFirmTurnButAHandbrakeSwerveThrowsTheLoad) {
    // Straight up the road and on over the open ground until flat out.
    engine->input.driving = {1, 0, 0, 0};
    for (int i = 0; i < 60 * 40 && vehicle->speedKmh() < vehicle->topSpeedKmh - 3; ++i) engine->Frame(1.0f / 60.0f);
    ASSERT_GT(vehicle->speedKmh(), vehicle->topSpeedKmh - 4);
    ASSERT_EQ(OnBed(), 3) << "straight-line driving keeps the load";
    // The speed keeps the wheel's reach small: full lock one way and the other is a lane change.
    engine->input.driving = {1, 0, 1, 0};
    Run(1.2f);
    EXPECT_LT(std::fabs(vehicle->steerAngle()), 0.2f * vehicle->maxSteerAngle);
    engine->input.driving = {1, 0, -1, 0};
    Run(1.2f);
    engine->input.driving = {1, 0, 0, 0};
    Run(2.0f);
    ASSERT_EQ(OnBed(), 3) << "full lock at speed keeps the load";
    ASSERT_GT(truck->transform().up().y, 0.9f);
    // The handbrake lifts the limit: hard over both ways with it pulled.
    for (float steer : {1.0f, -1.0f, 1.0f}) {
        engine->input.driving = {1, 0, steer, 1};
        Run(0.8f);
    }
    engine->input.driving = {0, 1, 0, 1};
    Run(3.0f);
    EXPECT_TRUE(OnBed() < 3 || truck->transform().up().y < 0.5f) << "the load leaves the bed or the truck goes over";
}

TEST_F(CargoTest, BrakingHardFromCruisingSpeedKeepsTheLoad) {
    engine->input.driving = {1, 0, 0, 0};
    for (int i = 0; i < 60 * 30 && vehicle->speedKmh() < 60; ++i) engine->Frame(1.0f / 60.0f);
    engine->input.driving = {0, 1, 0, 0};
    Run(5.0f);
    EXPECT_NEAR(vehicle->speedKmh(), 0, 0.5f);
    EXPECT_EQ(OnBed(), 3);
}

}  // namespace
}  // namespace hw::test
