/*
 * Plays the loading and delivery timelines of a cargo level and checks what is visible at given
 * seconds. A truck entering a StartTrigger or EndTrigger is held and a set of delayed steps is
 * queued at 2, 4, 8, 10 and 15 seconds of game time, which swap cargo, panels and cameras and let
 * the truck go. Most tests send the enter event by hand and advance the clock with RunTo; the last
 * one lets a physics world bring the truck to the trigger. The static active flags, the log and
 * the truck's cargo slots show the result.
 */
#include <functional>

#include "WorldFixture.h"

#include "platform/physics/PhysicsWorld.h"

namespace hw::test {
namespace {

// The level scene with its truck driven into the loading point (or the delivery point).
class CargoTriggerTest : public WorldFixture {
public:
    // These point into the level loaded last. A test that loads the level again must fetch them
    // again, as the loops below do.
    SceneObject* truck = nullptr;
    StartTrigger* loading = nullptr;
    EndTrigger* delivery = nullptr;
    double entry = 0;

    void SetUp() override {
        LoadLevel();
        truck = Need("Truck");
        loading = Comp<StartTrigger>("LoadingPoint");
        delivery = Comp<EndTrigger>("DeliveryPoint");
    }

    void DriveIn(Component& point) {
        // The time is noted before the event, because the steps are counted from the moment of
        // entry.
        entry = Now();
        Enter(point, truck);
    }
    // Takes seconds since the entry, not since the last call, so rounding to whole frames does not
    // add up over a long timeline.
    void RunTo(double secondsAfterEntry) { RunUntil(entry + secondsAfterEntry); }
};

TEST_F(CargoTriggerTest, LoadingPointRunsItsTimelineOnTheExactSeconds) {
    struct Moment {
        double t;
        bool cargoOnTruck, fadeCamera, levelObjects, parking, pile, loadingText, hud, held;
    };
    // Where a step is expected, a row just before it shows that it has not run early: 1.95 s is
    // three frames short of 2 s. The truck is loaded at 2, the level gives way to the parking view
    // at 4, the text comes at 8, the truck is let go at 10 and the HUD returns at 15.
    const Moment timeline[] = {
        //  t     cargo  fade   level  park   pile   text   hud    held
        {0.0, false, true, true, false, true, false, false, true},
        {1.95, false, true, true, false, true, false, false, true},
        {2.0, true, true, true, false, true, false, false, true},
        {3.95, true, true, true, false, true, false, false, true},
        {4.0, true, true, false, true, false, false, false, true},
        {7.95, true, true, false, true, false, false, false, true},
        {8.0, true, false, false, true, false, true, false, true},
        {9.9, true, false, false, true, false, true, false, true},
        {10.0, true, false, false, true, false, true, false, false},
        {14.95, true, false, false, true, false, true, false, false},
        {15.0, true, false, false, true, false, false, true, false},
    };
    DriveIn(*loading);
    EXPECT_TRUE(StartTrigger::isActive);
    // The trigger remembers which truck entered, and its later steps act on that one.
    EXPECT_EQ(loading->player.Get(), truck);
    EXPECT_EQ(LogLines("TruckEnter"), 1);
    for (const Moment& m : timeline) {
        RunTo(m.t);
        SCOPED_TRACE("at " + std::to_string(m.t) + " s");
        // The level's loading point is tagged "barrel", which is slot 6; before 2 s no slot is
        // shown.
        EXPECT_EQ(ShownSlots(truck), m.cargoOnTruck ? std::vector<int>{6} : std::vector<int>{});
        EXPECT_EQ(Shown(At("FadeCamera")), m.fadeCamera);
        EXPECT_EQ(Shown(At("LevelObjects")), m.levelObjects);
        EXPECT_EQ(Shown(At("Parking")), m.parking);
        EXPECT_EQ(Shown(At("LoadingPile")), m.pile);
        EXPECT_EQ(Shown(At("LoadingText")), m.loadingText);
        EXPECT_EQ(Shown(At("HUD")), m.hud);
        EXPECT_EQ(Held(truck), m.held);
    }
    // The tag is looked at once per timeline, not once per step.
    EXPECT_EQ(LogLines("Tag This == barrel"), 1);
}

TEST_F(CargoTriggerTest, DeliveryPointRunsTheTimelineInReverse) {
    struct Moment {
        double t;
        bool cargoOnTruck, cargoAtSite, unloading, levelObjects, parking, deliveryText, hud, held;
    };
    // The cargo appears at the site at 2 s but leaves the truck only at 4 s, so in between it is
    // shown in both places.
    const Moment timeline[] = {
        //  t     truck  site   unload level  park   text   hud    held
        {0.0, true, false, true, true, false, false, false, true},
        {1.95, true, false, true, true, false, false, false, true},
        {2.0, true, true, true, true, false, false, false, true},  // on the truck and at the site
        {4.0, false, true, true, false, true, false, false, true},
        {8.0, false, true, false, false, true, true, false, true},
        {9.9, false, true, false, false, true, true, false, true},
        {10.0, false, true, false, false, true, true, false, false},
        {15.0, false, true, false, false, true, false, true, false},
    };
    // A fresh level has an empty truck, so the slot that a loading point would have filled is
    // switched on by hand. Child 0 of the truck is the cargo holder and its children are the
    // slots.
    truck->GetChild(0)->GetChild(6)->SetActive(true);  // loaded with barrels
    DriveIn(*delivery);
    EXPECT_TRUE(EndTrigger::isActivee);
    // The two points keep separate flags, and a delivery must not look like a loading.
    EXPECT_FALSE(StartTrigger::isActive);
    EXPECT_EQ(LogLines("TruckEnter"), 1);
    EXPECT_EQ(LogLines("DeliveryPoint"), 1);
    for (const Moment& m : timeline) {
        RunTo(m.t);
        SCOPED_TRACE("at " + std::to_string(m.t) + " s");
        EXPECT_EQ(ShownSlots(truck), m.cargoOnTruck ? std::vector<int>{6} : std::vector<int>{});
        EXPECT_EQ(Shown(At("DeliveryPile")), m.cargoAtSite);
        EXPECT_EQ(Shown(At("Truckunloading")), m.unloading);
        EXPECT_EQ(Shown(At("LevelObjects")), m.levelObjects);
        EXPECT_EQ(Shown(At("Parking")), m.parking);
        EXPECT_EQ(Shown(At("LoadingText1")), m.deliveryText);
        EXPECT_EQ(Shown(At("HUD")), m.hud);
        EXPECT_EQ(Held(truck), m.held);
    }
    EXPECT_EQ(LogLines("Tag This == barrel"), 1);
}

TEST_F(CargoTriggerTest, ThePointsTagChoosesTheCargoSlot) {
    // Seven tags stand for slots 0 to 6. Other text, an empty tag or a different case loads
    // nothing, and the expected list is then empty.
    struct Case {
        const char* tag;
        std::vector<int> loaded;
    };
    const Case cases[] = {
        {"wood", {0}},  {"crate", {1}}, {"cement", {2}}, {"drum", {3}},
        {"wheel", {4}}, {"block", {5}}, {"barrel", {6}}, {"Barrel", {}},  // tags compare exactly
        {"gravel", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tag '") + c.tag + "'");
        // Each case needs a fresh level, because the previous one left a loaded truck and hidden
        // objects behind.
        LoadLevel();
        truck = Need("Truck");
        loading = Comp<StartTrigger>("LoadingPoint");
        // Set before the truck enters, so that the whole timeline runs with this tag.
        loading->gameObject()->SetTag(c.tag);
        DriveIn(*loading);
        RunTo(15);
        EXPECT_EQ(ShownSlots(truck), c.loaded);
        // The rest of the timeline runs whatever the cargo.
        EXPECT_FALSE(Shown(At("LoadingPile")));
        EXPECT_TRUE(Shown(At("Parking")));
        EXPECT_TRUE(Shown(At("HUD")));
        EXPECT_FALSE(Held(truck));
        EXPECT_EQ(LogLines(std::string("Tag This == ") + c.tag), 1);
    }
}

TEST_F(CargoTriggerTest, OnlyThePlayersTruckStartsOrEndsATimeline) {
    SceneObject* car = Need("TrafficCar");
    // Another vehicle goes through both points first. No flag, queued call or log line may result,
    // and the HUD must stay.
    Enter(*loading, car);
    Enter(*delivery, car);
    EXPECT_FALSE(StartTrigger::isActive);
    EXPECT_FALSE(EndTrigger::isActivee);
    // Nothing queued means that no step can turn up later either.
    EXPECT_EQ(engine.delayedCalls().PendingCount(), 0u);
    EXPECT_EQ(LogCount("TruckEnter"), 0);
    EXPECT_TRUE(Shown(At("HUD")));

    DriveIn(*loading);
    Exit(*loading, car);  // a car leaving does not clear the truck's flag
    EXPECT_TRUE(StartTrigger::isActive);
    Exit(*loading, truck);
    EXPECT_FALSE(StartTrigger::isActive);
    // Leaving cancels nothing.
    RunTo(2);
    EXPECT_EQ(ShownSlots(truck), std::vector<int>{6});
}

TEST_F(CargoTriggerTest, ASecondEntryStartsASecondTimeline) {
    DriveIn(*loading);
    RunTo(3);
    Exit(*loading, truck);
    // Its steps fall at 5, 7, 11, 13 and 18 s of the first clock, mixed in with those of the first
    // timeline.
    Enter(*loading, truck);  // the second timeline starts at 3 s
    EXPECT_TRUE(StartTrigger::isActive);
    EXPECT_EQ(LogLines("TruckEnter"), 2);

    RunTo(5);
    // By 5 s both timelines have done their loading step, at 2 s and at 5 s, so the tag has been
    // logged twice.
    EXPECT_EQ(LogLines("Tag This == barrel"), 2);
    RunTo(10);
    EXPECT_FALSE(Held(truck)) << "the first timeline releases the truck although the second still runs";
    RunTo(15);
    EXPECT_TRUE(Shown(At("HUD")));
    EXPECT_FALSE(Shown(At("LoadingText")));
    // The second timeline's own steps follow at their times.
    At("HUD")->SetActive(false);
    RunTo(17.9);
    EXPECT_FALSE(Shown(At("HUD")));
    RunTo(18);
    EXPECT_TRUE(Shown(At("HUD")));
    EXPECT_FALSE(Shown(At("LoadingText")));
}

TEST_F(CargoTriggerTest, TheTimelineStandsStillWhileTheGameIsHeld) {
    // The Manager's own scale for a held game, read from the level so the test follows whatever is
    // set there.
    const float zeroTime = Comp<Manager>("GameManager")->ZeroTime;
    DriveIn(*loading);
    RunTo(1);
    engine.time.timeScale = zeroTime;
    // 1800 frames pass but hardly any game time, so the step due at 2 s must still be waiting.
    Frames(60 * 30);  // half a minute of frames behind a panel
    EXPECT_EQ(ShownSlots(truck), std::vector<int>{});
    EXPECT_TRUE(Held(truck));
    engine.time.timeScale = 1;
    // With the scale back at 1 the timeline goes on from about 1 s, and the load appears at its
    // usual second.
    RunTo(2);
    EXPECT_EQ(ShownSlots(truck), std::vector<int>{6});
}

TEST_F(CargoTriggerTest, OkOnTheMessageReturnsToDrivingWhilePendingStepsStillRun) {
    DriveIn(*loading);
    RunTo(9);
    ASSERT_TRUE(Shown(At("LoadingText")));
    // At 9 s the text is up and the truck still held. The button does early what the steps at 10
    // and 15 s would do.
    Comp<Manager>("GameManager")->OnClickOK();
    EXPECT_FALSE(Shown(At("LoadingText")));
    EXPECT_TRUE(Shown(At("HUD")));
    EXPECT_FALSE(Held(truck));
    // Those two steps are not cancelled; they run on a state that already matches theirs and must
    // not disturb it.
    RunTo(15);
    EXPECT_FALSE(Held(truck));
    EXPECT_FALSE(Shown(At("LoadingText")));
    EXPECT_TRUE(Shown(At("HUD")));
}

// The Manager's panels are looked up at each step of the timeline: a panel swapped for another
// after it was shown is the one the timeline hides, and the old one is left as it is.
TEST_F(CargoTriggerTest, APanelSwappedDuringTheTimelineIsTheOneHidden) {
    SceneObject* old = At("LoadingText");
    // A new object is visible, so finding it hidden at the end proves that the last step worked on
    // the replacement.
    SceneObject* other = engine.CreateObject("OtherLoadingText");
    log.ClearCaptured();
    DriveIn(*loading);
    RunTo(9);
    ASSERT_TRUE(Shown(old));
    // The text was shown at 8 s and is due to be hidden at 15 s, so the swap falls between the two
    // steps.
    Comp<Manager>("GameManager")->LoadingText = other;
    RunTo(15);
    EXPECT_FALSE(Shown(other));
    EXPECT_TRUE(Shown(old));
    EXPECT_TRUE(Shown(At("HUD")));
    // A swapped panel counts as set, so no complaint about a Manager field may be logged.
    EXPECT_EQ(LogCount("Manager."), 0);
}

// Broken scene data: one clear line with the object's path, the broken step skipped, the
// rest of the timeline and the game going on.
TEST_F(CargoTriggerTest, BrokenSceneDataIsReportedOnceAndSkipped) {
    // breakIt gets the running test instead of capturing objects, because the level is loaded
    // again for each case and must be damaged after that.
    struct Case {
        const char* what;
        bool delivery;
        std::function<void(CargoTriggerTest&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"truck without a body", false,
         [](CargoTriggerTest& t) { t.engine.Destroy(t.truck->GetComponent<Rigidbody>()); }, "Truck has no Rigidbody"},
        {"truck without a cargo holder", false, [](CargoTriggerTest& t) { t.engine.Destroy(t.truck->GetChild(0)); },
         "Truck has no cargo holder"},
        {"cargo holder with too few slots", false,
         [](CargoTriggerTest& t) {
             // Destroyed slots stay in the list until the end of the frame, so the indexes 3 to 6
             // remain valid throughout the loop. Slots 0 to 2 are left, and the barrel needs slot
             // 6.
             for (int i = 3; i < 7; ++i) t.engine.Destroy(t.truck->GetChild(0)->GetChild(i));
         },
         "has 3 slots, no slot 6"},
        {"unset fade camera", false, [](CargoTriggerTest& t) { t.loading->FadeCamera.Reset(); },
         "StartTrigger on LoadingPoint: FadeCamera is not set"},
        {"no Manager", false, [](CargoTriggerTest& t) { t.engine.Destroy(t.Need("GameManager")); },
         "StartTrigger on LoadingPoint: no Manager"},
        {"no Manager at delivery", true, [](CargoTriggerTest& t) { t.engine.Destroy(t.Need("GameManager")); },
         "EndTrigger on DeliveryPoint: no Manager"},
        {"unset Manager panel", true,
         [](CargoTriggerTest& t) { t.Comp<Manager>("GameManager")->Truckunloading.Reset(); },
         "Manager.Truckunloading is not set"},
        {"destroyed Manager panel", true,
         [](CargoTriggerTest& t) { t.engine.Destroy(t.Comp<Manager>("GameManager")->Truckunloading.Get()); },
         "Manager.Truckunloading is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadLevel();
        truck = Need("Truck");
        loading = Comp<StartTrigger>("LoadingPoint");
        delivery = Comp<EndTrigger>("DeliveryPoint");
        // Drops what the level load has logged, so the counts below cover just the damage and the
        // timeline.
        log.ClearCaptured();
        c.breakIt(*this);
        Frames(1);  // removals take effect at the end of the frame
        if (c.delivery)
            DriveIn(*delivery);
        else
            DriveIn(*loading);
        // One second past the last step, so that a step which complains late is counted as well.
        RunTo(16);
        // Exactly one line, even where several steps need the missing thing, as with a destroyed
        // Manager.
        EXPECT_EQ(LogCount(c.message), 1);
        EXPECT_EQ(LogLines("Tag This == barrel"), 1);
        // These hold in each case, with or without a Manager: one broken step must not stop the
        // others, and the game ends up drivable.
        EXPECT_FALSE(Shown(At("LevelObjects")));
        EXPECT_TRUE(Shown(At("Parking")));
        EXPECT_TRUE(Shown(At("HUD")));
    }
}

}  // namespace
}  // namespace hw::test

namespace hw::test {
namespace {

// The same level with the physics world running: the truck rolls into the loading point.
class CargoPhysicsTest : public WorldFixture {};

TEST_F(CargoPhysicsTest, ATruckRollingIntoTheLoadingPointIsHeldAndLoaded) {
    // The world is handed to the engine before the level is loaded, so it is there when the truck
    // and the trigger zones are created.
    auto world = std::make_unique<PhysicsWorld>(engine);
    // Without gravity the truck keeps its height and rolls straight along z, so the test needs no
    // ground.
    world->SetGravity({0, 0, 0});
    engine.SetPhysics(std::move(world));
    LoadLevel();
    SceneObject* truck = Need("Truck");
    truck->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
    while (LogLines("TruckEnter") == 0 && Now() < 10) Frames(1);
    ASSERT_EQ(LogLines("TruckEnter"), 1) << "the truck never reached the loading point";
    double entry = Now();
    float z = truck->transform().position().z;
    // The truck must stop near the edge of the zone, where contact begins, and not somewhere
    // beyond it.
    EXPECT_GT(z, 38);
    EXPECT_LT(z, 46);
    EXPECT_TRUE(Held(truck));
    RunUntil(entry + 2);
    EXPECT_EQ(ShownSlots(truck), std::vector<int>{6});
    // At 10 units per second a truck that was not held would have moved on by 20 units in these
    // two seconds.
    EXPECT_NEAR(truck->transform().position().z, z, 0.05) << "a held truck stands still";
    RunUntil(entry + 10);
    EXPECT_FALSE(Held(truck));
    // The truck has stood inside the zone all this time; staying there, being held and being
    // released must not count as a new entry.
    EXPECT_EQ(LogLines("TruckEnter"), 1);
}

}  // namespace
}  // namespace hw::test
