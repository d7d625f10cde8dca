/*
 * Drives a kinematic box car round a square with PathFollower and checks its place, its heading
 * and its pause state after timed runs. SetUp starts the car at the corner where the loop closes,
 * so distance driven converts directly into an expected position. The later tests halt it with
 * Pause, ended by a timer, by Resume or by a trigger's exit callback.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/PathFollower.h"

namespace hw::test {
namespace {

// A traffic car on a kinematic body driving a square loop of 40 m sides at 10 m/s.
class TrafficTest : public PhysicsTest {
protected:
    SceneObject* car = nullptr;
    PathFollower* path = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        car = Box("Car", {0, 0.75f, 0}, {2, 1.5f, 4}, 1200, true);
        car->SetTag("trafic");
        path = car->AddComponent<PathFollower>();
        // The last point is the car's own start, so a lap is 4 x 40 = 160 m and ends with index 0
        // as the target again.
        path->waypoints = {{0, 0.75f, 40}, {40, 0.75f, 40}, {40, 0.75f, 0}, {0, 0.75f, 0}};
        path->speed = 10;
        path->turnSpeed = 0;
    }
    Vec3 At() const { return car->transform().position(); }
};

TEST_F(TrafficTest, DrivesTheLoopAtItsSpeedFacingAlong) {
    Run(2.0f);
    EXPECT_NEAR(At().z, 20.0f, 0.2f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 0.0f, 0.5f) << "faces +z";
    Run(2.5f);  // 45 m: round the first corner
    EXPECT_NEAR(At().x, 5.0f, 0.2f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 90.0f, 0.5f) << "faces +x";
    Run(11.6f);  // 161 m in all: round the loop and 1 m into the next lap
    EXPECT_LT(Distance(At(), {0, 0.75f, 1}), 0.3f);
    EXPECT_EQ(path->CurrentIndex(), 0);
}

TEST_F(TrafficTest, PausesForAWhileThenDrivesOn) {
    Run(1.0f);
    path->Pause(2.0f);
    Vec3 stopped = At();
    Run(1.9f);
    EXPECT_TRUE(path->IsPaused());
    EXPECT_EQ(At(), stopped);
    // 1.9 + 0.2 = 2.1 s outlasts the 2 s pause; the car then drives for about 1.1 s, or 11 m,
    // against the 8 m asked for.
    Run(0.2f);
    EXPECT_FALSE(path->IsPaused());
    Run(1.0f);
    EXPECT_GT(At().z, stopped.z + 8.0f);
}

TEST_F(TrafficTest, PauseOfZeroWaitsUntilResumed) {
    Run(1.0f);
    path->Pause(0);
    Vec3 stopped = At();
    Run(30.0f);
    EXPECT_TRUE(path->IsPaused());
    EXPECT_EQ(At(), stopped);
    path->Resume();
    Run(1.0f);
    EXPECT_NEAR(At().z, stopped.z + 10.0f, 0.3f);
}

TEST_F(TrafficTest, PausedGameTimeHoldsTheCarAndItsPause) {
    Run(1.0f);
    path->Pause(1.0f);
    engine->time.timeScale = 0;
    Vec3 stopped = At();
    Run(5.0f);
    engine->time.timeScale = 1;
    EXPECT_TRUE(path->IsPaused()) << "the pause counts game time";
    Run(1.2f);
    EXPECT_FALSE(path->IsPaused());
    EXPECT_GT(At().z, stopped.z);
}

TEST_F(TrafficTest, CarStopsInAZoneUntilTheZoneMovesAway) {
    // The game's detection zone: pause on entry, resume on exit.
    struct Zone : Component {
        void OnTriggerEnter(Collider& other) override {
            if (auto* p = other.gameObject()->GetComponent<PathFollower>()) p->Pause(0);
        }
        void OnTriggerExit(Collider& other) override {
            if (auto* p = other.gameObject()->GetComponent<PathFollower>()) p->Resume();
        }
    };
    // The zone spans z 14 to 16 and the car reaches 2 m ahead of its centre, so it enters with the
    // car at about z = 12.
    SceneObject* zone = Box("Zone", {0, 1, 15}, {6, 2, 2}, 0, false, true);
    zone->AddComponent<Zone>();
    Run(3.0f);
    EXPECT_TRUE(path->IsPaused());
    EXPECT_NEAR(At().z, 15.0f - 1.0f - 2.0f, 0.3f) << "stopped as its nose touched the zone";
    Run(5.0f);
    EXPECT_TRUE(path->IsPaused()) << "a stopped car cannot leave by itself";
    // Moving the zone raises the exit whose Resume ends the open pause; 0.5 s then carries the car
    // from about 12 to 17.
    zone->transform().SetLocalPosition({100, 1, 15});
    Run(0.5f);
    EXPECT_FALSE(path->IsPaused());
    EXPECT_GT(At().z, 14.0f);
}

TEST_F(PhysicsTest, PathFollowerWithoutPointsOrBodyIsHarmlessAndSaysSo) {
    SceneObject* o = engine->CreateObject("Lost");
    auto* p = o->AddComponent<PathFollower>();
    p->Pause(0);
    p->Resume();
    Run(0.5f);
    EXPECT_EQ(o->transform().position(), Vec3{});
    EXPECT_TRUE(log.Contains("Lost"));
}

}  // namespace
}  // namespace hw::test
