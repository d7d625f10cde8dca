/*
 * Checks when traffic cars stop and go, how their wheels turn, and how zones stop, level or
 * straighten what passes through them. The fixture builds a car with a path, a Traffic component
 * and three wheels, and the tests hand contacts to the hooks with Enter and Exit. A stop is seen
 * in two places that must agree: the path follower is paused and the wheel components are
 * disabled. Both Traffic and ToDetect bring about this state, and the matching exit undoes it.
 */
#include "WorldFixture.h"

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PathFollower.h"
#include "world/StopZAxisRotation.h"
#include "world/ToDetect.h"
#include "world/Traffic.h"
#include "world/TyreRotation.h"

namespace hw::test {
namespace {

// A traffic car on a path with three wheels (one below an axle), obstacles and zones, built
// from code; contacts are delivered to the hooks directly.
class TrafficTest : public WorldFixture {
protected:
    SceneObject* car = nullptr;
    PathFollower* follower = nullptr;
    Traffic* traffic = nullptr;
    // Index 2 is the wheel below the axle; 0 and 1 hang directly on the car.
    std::vector<TyreRotation*> wheels;

    void SetUp() override {
        car = Body("Car", "trafic");
        car->GetComponent<Rigidbody>()->isKinematic = true;
        follower = car->AddComponent<PathFollower>();
        follower->waypoints = {{0, 0, 0}, {0, 0, 100}};
        traffic = car->AddComponent<Traffic>();
        wheels.push_back(engine.CreateObject("WheelL", car)->AddComponent<TyreRotation>());
        wheels.push_back(engine.CreateObject("WheelR", car)->AddComponent<TyreRotation>());
        // This wheel is a grandchild of the car. A stop that looked at direct children only would
        // leave it enabled, and WheelsTurning() would give 1 instead of 0.
        wheels.push_back(engine.CreateObject("Wheel", engine.CreateObject("Axle", car))->AddComponent<TyreRotation>());
        // One frame passes so that the components have started before a test delivers a contact.
        Frames(1);
    }

    SceneObject* Body(const std::string& name, const std::string& tag) {
        SceneObject* o = engine.CreateObject(name);
        o->SetTag(tag);
        o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>()->isTrigger = true;
        return o;
    }
    // The parent is optional because some zones work with it: ToDetect levels its parent and
    // StopZAxisRotation takes the pitch from it.
    template <class Zone>
    Zone* MakeZone(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->AddComponent<BoxCollider>()->isTrigger = true;
        return o->AddComponent<Zone>();
    }

    // Reads the follower's pause state, not a change of position, so it is valid directly after a
    // contact without running a frame.
    bool Moving() const { return !follower->IsPaused(); }
    // Counts enabled wheel components, from 0 to 3, and does not look at whether they have
    // actually rotated.
    int WheelsTurning() const {
        int n = 0;
        for (auto* w : wheels) n += w->enabled() ? 1 : 0;
        return n;
    }
    static void ExpectAngles(Vec3 got, Vec3 want) {
        // DeltaAngle takes the shortest way round, so -3 and 357 degrees count as the same angle.
        auto near = [](float a, float b) { return std::abs(Mathf::DeltaAngle(a, b)) < 0.01f; };
        EXPECT_TRUE(near(got.x, want.x) && near(got.y, want.y) && near(got.z, want.z))
            << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", " << want.y << ", "
            << want.z << ")";
    }
};

TEST_F(TrafficTest, ACarStopsOnlyWhileAnObjectTaggedColliderIsInsideIt) {
    struct Case {
        const char* tag;
        bool stops;
    };
    // The last row differs from the first only in its capital letter and must not stop the car, so
    // the tag match is case-sensitive.
    const Case cases[] = {{"collider", true}, {"Player", false}, {"trafic", false}, {"Collider", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SceneObject* other = Body(std::string("Other-") + c.tag, c.tag);
        Enter(*traffic, other);
        EXPECT_EQ(Moving(), !c.stops);
        EXPECT_EQ(WheelsTurning(), c.stops ? 0 : 3);
        EXPECT_EQ(LogLines("Yes Enter in trafic"), c.stops ? 1 : 0);
        // Thirty frames of 1/60 second are half a second, with the blocker still inside.
        Frames(30);
        EXPECT_EQ(Moving(), !c.stops) << "a stop has no time limit";
        Exit(*traffic, other);
        EXPECT_TRUE(Moving());
        EXPECT_EQ(WheelsTurning(), 3);
        EXPECT_EQ(LogLines("exit"), c.stops ? 1 : 0);
        // Starts the next case with an empty log, since the expected counts are per tag.
        log.ClearCaptured();
    }
}

// The truck (or a part of it) running into a car shakes the pad, harder the faster they met;
// a nudge, or anything that is not the truck, does not.
TEST_F(TrafficTest, TheTruckRunningIntoACarRumblesThePadByTheImpact) {
    SceneObject* truck = Body("Truck", "Player");
    SceneObject* bumper = engine.CreateObject("Bumper", truck);
    // The bumper deliberately has a tag other than "Player", so it can only be recognised through
    // the truck it is attached to.
    bumper->SetTag("collider");
    bumper->AddComponent<BoxCollider>();
    SceneObject* otherCar = Body("OtherCar", "trafic");
    struct Case {
        const char* what;
        SceneObject* hitter;
        float speed;
        bool rumbles;
    };
    const Case cases[] = {
        {"the truck at town speed", truck, 8, true},
        {"a part of the truck", bumper, 8, true},
        {"the truck nudging it", truck, 1, false},
        {"another car", otherCar, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Discards whatever rumble is still waiting, so that the check after the hit sees this hit
        // alone.
        engine.input.TakeRumble();
        Collision hit;
        hit.gameObject = c.hitter;
        hit.collider = c.hitter->GetComponent<Collider>();
        hit.relativeVelocity = {0, 0, c.speed};
        traffic->OnCollisionEnter(hit);
        EXPECT_EQ(engine.input.TakeRumble().strength > 0, c.rumbles);
    }
    // Harder and longer with the speed, never past the full shake.
    const Traffic::Shake town = Traffic::CrashShake(8), fast = Traffic::CrashShake(20), crawl = Traffic::CrashShake(2);
    EXPECT_GT(town.strength, crawl.strength);
    EXPECT_GT(fast.strength, town.strength);
    EXPECT_GT(fast.seconds, crawl.seconds);
    EXPECT_LE(fast.strength, 1.0f);
    // Comparisons with NaN are false, so a plain "slower than the limit" test would let it
    // through; the result must still be a strength of 0.
    EXPECT_EQ(Traffic::CrashShake(std::nanf("")).strength, 0) << "a broken contact shakes nothing";
}

TEST_F(TrafficTest, TheFirstOfTwoBlockersToLeaveRestartsTheCar) {
    SceneObject* a = Body("BlockerA", "collider");
    SceneObject* b = Body("BlockerB", "collider");
    Enter(*traffic, a);
    Enter(*traffic, b);
    // B is still inside at this point. The latest event decides, so one exit is enough to restart
    // the car however many blockers entered.
    Exit(*traffic, a);
    EXPECT_TRUE(Moving()) << "contacts are not counted";
    EXPECT_EQ(WheelsTurning(), 3);
}

TEST_F(TrafficTest, ACarWaitsInsideADetectionZoneUntilTheyNoLongerOverlap) {
    auto* zone = MakeZone<ToDetect>("Crossing");
    Enter(*zone, car);
    EXPECT_FALSE(Moving());
    EXPECT_EQ(WheelsTurning(), 0);
    EXPECT_EQ(LogLines("Tag of other is = trafic"), 1);
    // Ten seconds at 1/60 second a frame: waiting in a zone does not run out.
    Frames(600);
    EXPECT_FALSE(Moving());
    Exit(*zone, car);
    EXPECT_TRUE(Moving());
    EXPECT_EQ(WheelsTurning(), 3);
    EXPECT_EQ(LogLines("exit"), 1);
}

TEST_F(TrafficTest, ACarInTwoZonesGoesWhenItLeavesTheFirst) {
    auto* first = MakeZone<ToDetect>("ZoneA");
    auto* second = MakeZone<ToDetect>("ZoneB");
    Enter(*first, car);
    Enter(*second, car);
    // The car is still inside ZoneB, but leaving ZoneA releases it, just as with two blockers.
    Exit(*first, car);
    EXPECT_TRUE(Moving());
    EXPECT_EQ(WheelsTurning(), 3);
}

TEST_F(TrafficTest, SomethingTaggedAsTrafficWithoutAPathIsOnlyNoted) {
    SceneObject* parked = Body("ParkedCar", "trafic");
    auto* wheel = engine.CreateObject("Wheel", parked)->AddComponent<TyreRotation>();
    auto* zone = MakeZone<ToDetect>("Crossing");
    Enter(*zone, parked);
    Exit(*zone, parked);
    // Without a path the zone leaves the wheels alone. This differs from a car with its own
    // Traffic component, whose wheels stop even when the follower is absent.
    EXPECT_TRUE(wheel->enabled());
    EXPECT_EQ(LogLines("Tag of other is = trafic"), 1);
    EXPECT_EQ(LogCount("PathFollower"), 0) << "not a fault of the scene";
    // Other tags do nothing to a zone.
    Enter(*zone, Body("Truck", "Player"));
    // Still 1 from the parked car, so the truck's entry added no line.
    EXPECT_EQ(LogLines("Tag of other is = trafic"), 1);
}

TEST_F(TrafficTest, AnObjectTaggedStopzLeavingAZoneLevelsTheZonesParent) {
    SceneObject* holder = engine.CreateObject("Barrier");
    holder->transform().SetLocalEulerAngles({10, 20, 30});
    auto* zone = MakeZone<ToDetect>("BarrierZone", holder);
    SceneObject* arm = Body("Arm", "stopz");
    Enter(*zone, arm);
    // Entering changes nothing; the levelling happens on exit. It then clears the roll only,
    // turning (10, 20, 30) into (10, 20, 0).
    ExpectAngles(holder->transform().localEulerAngles(), {10, 20, 30});
    Exit(*zone, arm);
    ExpectAngles(holder->transform().localEulerAngles(), {10, 20, 0});
    // The fixture's car never touched this zone, so it must keep moving.
    EXPECT_TRUE(Moving());

    // A zone without a parent reports it once and goes on.
    auto* loose = MakeZone<ToDetect>("LooseZone");
    Exit(*loose, arm);
    // The second exit is there to show that the message is not repeated.
    Exit(*loose, arm);
    EXPECT_EQ(LogCount("ToDetect on LooseZone: the zone has no parent to level"), 1);
}

TEST_F(TrafficTest, AStraighteningZoneSetsPitchFromItsParentAndYawFromItself) {
    SceneObject* slope = engine.CreateObject("Slope");
    slope->transform().SetLocalEulerAngles({5, 0, 0});
    auto* zone = MakeZone<StopZAxisRotation>("Bend", slope);
    zone->transform().SetLocalEulerAngles({0, 90, 0});

    car->transform().SetLocalEulerAngles({12, 200, 8});
    Enter(*zone, car);
    // Pitch 5 comes from Slope, yaw 90 from the zone's own local angles, and roll is set to 0.
    // Nothing of the car's (12, 200, 8) remains.
    ExpectAngles(car->transform().localEulerAngles(), {5, 90, 0});
    EXPECT_EQ(LogLines("enter in cubbbbbbbbbbbbbbbbbbbbbbbbbbb"), 1);

    // The car is turned away again first, so the angles after the exit cannot be left over from
    // the entry.
    car->transform().SetLocalEulerAngles({-3, 140, 4});
    Exit(*zone, car);
    ExpectAngles(car->transform().localEulerAngles(), {5, 90, 0});
    EXPECT_EQ(LogLines("exit from cube"), 1);

    // Only traffic is straightened.
    SceneObject* truck = Body("Truck", "Player");
    truck->transform().SetLocalEulerAngles({1, 2, 3});
    Enter(*zone, truck);
    ExpectAngles(truck->transform().localEulerAngles(), {1, 2, 3});
}

TEST_F(TrafficTest, ACarKeepsTheYawAndRollItStartedWith) {
    SceneObject* other = Body("Other", "trafic");
    auto* held = other->AddComponent<Traffic>();
    other->transform().SetEulerAngles({0, 30, 0});
    Frames(1);                                       // starts with yaw 30
    other->transform().SetEulerAngles({10, 50, 7});  // as a path over a bump might turn it
    Frames(1);
    // Pitch is left free, so the 10 stays, while yaw returns to the starting 30 and roll to 0. The
    // currentRotation field keeps the angles as they were read before this correction.
    ExpectAngles(other->transform().eulerAngles(), {10, 30, 0});
    ExpectAngles(held->currentRotation, {10, 50, 7});
    // Stopping puts back the angles read in the last frame, before they were held.
    other->AddComponent<PathFollower>();
    // No frame may run before this contact. Another one would read the already corrected (10, 30,
    // 0) into currentRotation, and the stop would put that back instead.
    Enter(*held, Body("Blocker", "collider"));
    ExpectAngles(other->transform().eulerAngles(), {10, 50, 7});
}

TEST_F(TrafficTest, WheelsStandStillOnlyAtThePauseTimeScale) {
    struct Case {
        float timeScale;
        float degreesPerFrame;
    };
    // The turn is 500 degrees per second over one 1/60 second frame.
    const float step = (1.0f / 60.0f) * 500.0f;  // about 8.3 degrees
    // Rows 1.0, 0.5 and 0.001 expect the same step, so the turn does not shrink with the time
    // scale; only the tiny pause value stops it.
    const Case cases[] = {{1.0f, step}, {0.001f, step}, {0.000001f, 0}, {0.5f, step}};
    for (const Case& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        engine.time.timeScale = c.timeScale;
        // Taken anew in each case, so the angle measured is that of a single frame.
        Quat before = wheels[0]->transform().localRotation;
        Frames(1);
        EXPECT_NEAR(Angle(before, wheels[0]->transform().localRotation), c.degreesPerFrame, 0.01);
        // About the wheel's own x axis.
        Vec3 axis = wheels[0]->transform().localRotation * Vec3::Right();
        // A turn about x leaves the x axis where it is, so the rotated right vector must keep an x
        // of 1. Turning about another axis would lower it.
        EXPECT_NEAR(axis.x, 1, 1e-4);
    }
}

TEST_F(TrafficTest, AStoppedCarsWheelsDoNotTurn) {
    Enter(*traffic, Body("Blocker", "collider"));
    Quat before = wheels[2]->transform().localRotation;
    Frames(10);
    EXPECT_NEAR(Angle(before, wheels[2]->transform().localRotation), 0, 1e-4);
    // Disabling a component does not stop code from calling its methods, so wheelrotate has to
    // respect the disabled state itself.
    wheels[2]->wheelrotate();  // called directly on a disabled wheel
    EXPECT_NEAR(Angle(before, wheels[2]->transform().localRotation), 0, 1e-4);
}

TEST_F(TrafficTest, ACarWithoutAPathFollowerIsReportedOnceAndItsWheelsStillStop) {
    SceneObject* broken = Body("BrokenCar", "trafic");
    auto* t = broken->AddComponent<Traffic>();
    auto* wheel = engine.CreateObject("Wheel", broken)->AddComponent<TyreRotation>();
    Frames(1);
    SceneObject* blocker = Body("Blocker", "collider");
    Enter(*t, blocker);
    EXPECT_FALSE(wheel->enabled());
    Exit(*t, blocker);
    EXPECT_TRUE(wheel->enabled());
    // Both the stop and the restart lack a follower, yet one message is expected. The wheels are
    // switched off and on regardless.
    EXPECT_EQ(LogCount("Traffic on BrokenCar: the car BrokenCar has no PathFollower"), 1);
}

}  // namespace
}  // namespace hw::test
