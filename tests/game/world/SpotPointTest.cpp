/*
 * Checks how a truck is put back into a level: which spot counts, which template is used, which
 * cargo slot is shown and what happens when something needed is absent. A test starts a level,
 * delivers contacts with Enter and calls Revive, which goes through the Manager and hands back the
 * truck in play. The spots share the static SpotPoint::lastPoint. Preferences and templates have
 * to be set before StartLevel, which creates the spots and lets them start.
 */
#include "WorldFixture.h"

#include "platform/physics/BoxCollider.h"

namespace hw::test {
namespace {

// The level scene with three truck templates ("Truck", "Truck1", "Truck2") and parking
// spots placed from code.
class SpotPointTest : public WorldFixture {
protected:
    // Spot() puts these into the spot's playerPrefabs in this order, and the stored SelectedPlayer
    // value is an index into it: 2 gives "Truck2". A change to the list has no effect on spots
    // that were already placed.
    std::vector<SceneObject*> templates;

    void SetUp() override {
        templates = {engine.assets.FindTemplate("truck"), AddTruckTemplate("truck1", "Truck1"),
                     AddTruckTemplate("truck2", "Truck2")};
    }

    // Loads the level and places spots "A" and "B"; their start runs in the next frame.
    void StartLevel(int level) {
        SetLevel(level);
        // The spots are placed after the load because loading replaces the scene, and spots of the
        // earlier one go with it. Their different positions and yaws (30 and 60) let ExpectPose
        // tell them apart.
        LoadLevel();
        Spot("A", {0, 0, 100}, 30);
        Spot("B", {0, 0, 200}, 60);
        Frames(1);
    }

    SpotPoint* Spot(const std::string& name, Vec3 position, float yaw) {
        SceneObject* o = engine.CreateObject(name);
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles({0, yaw, 0});
        o->AddComponent<BoxCollider>()->isTrigger = true;
        auto* spot = o->AddComponent<SpotPoint>();
        // The list must be filled before the next frame, when the spot's start runs.
        for (SceneObject* t : templates) spot->playerPrefabs.emplace_back(t);
        return spot;
    }
    SpotPoint* SpotAt(std::string_view name) { return Comp<SpotPoint>(name); }

    std::vector<SceneObject*> Trucks() const { return engine.FindGameObjectsWithTag("Player"); }

    // The revive as the failed panel's button runs it.
    SceneObject* Revive() {
        // The result is null unless exactly one object tagged Player is found, so a missing or a
        // second truck fails the caller's check. If no replacement could be made, the truck
        // returned is the lost one, which is why some tests compare the result with it.
        Comp<Manager>("GameManager")->Respawnplayer();
        auto trucks = Trucks();
        return trucks.size() == 1 ? trucks[0] : nullptr;
    }

    // Rotations are compared by the angle between them, so two Euler triples for the same
    // orientation count as equal.
    static void ExpectPose(SceneObject* truck, SceneObject* pose) {
        Vec3 p = truck->transform().position(), want = pose->transform().position();
        EXPECT_NEAR(p.x, want.x, 1e-4);
        EXPECT_NEAR(p.y, want.y, 1e-4);
        EXPECT_NEAR(p.z, want.z, 1e-4);
        EXPECT_NEAR(Angle(truck->transform().rotation(), pose->transform().rotation()), 0, 0.01);
    }
};

TEST_F(SpotPointTest, TheRespawnPointIsTheSpotEnteredLast) {
    StartLevel(3);
    SceneObject* lost = Need("Truck");
    Enter(*SpotAt("A"), lost);
    Enter(*SpotAt("B"), lost);
    // Coming back to A after B is a change again, so A is logged twice and B once, and A is the
    // point used.
    Enter(*SpotAt("A"), lost);
    EXPECT_EQ(SpotPoint::lastPoint.Get(), Need("A"));
    EXPECT_EQ(LogLines("A"), 2);
    EXPECT_EQ(LogLines("B"), 1);

    SceneObject* fresh = Revive();
    ASSERT_NE(fresh, nullptr) << "exactly one truck is in play after a revive";
    EXPECT_NE(fresh, lost);
    ExpectPose(fresh, Need("A"));
    EXPECT_EQ(ShownSlots(fresh), std::vector<int>{2});  // level 3 carries cement
    EXPECT_EQ(LogLines("Enter in reset"), 1);
    EXPECT_EQ(LogLines("Level No = 3"), 1);
    EXPECT_EQ(LogLines("enter in respwn"), 1);
    EXPECT_EQ(LogLines("Player Name  = Truck"), 1);

    // The Ref is taken while the object still exists and turns false once it is gone. Revive
    // already finds one truck, but the old object is only checked after a further frame.
    Ref<SceneObject> lostRef = lost;
    Frames(1);
    EXPECT_FALSE(lostRef) << "the lost truck is removed";
}

TEST_F(SpotPointTest, DrivingThroughTheSameSpotAgainChangesNothing) {
    StartLevel(3);
    SceneObject* truck = Need("Truck");
    // Three entries give one log line, since a spot that is already the last point does nothing
    // when entered again.
    for (int i = 0; i < 3; ++i) Enter(*SpotAt("B"), truck);
    EXPECT_EQ(LogLines("B"), 1);
    EXPECT_EQ(SpotPoint::lastPoint.Get(), Need("B"));
}

TEST_F(SpotPointTest, OnlyTheTruckMovesTheRespawnPoint) {
    StartLevel(3);
    Enter(*SpotAt("A"), Need("Truck"));
    // The traffic car enters B after the truck entered A. If the tag were ignored, B would become
    // the point and both checks below would fail.
    Enter(*SpotAt("B"), Need("TrafficCar"));
    EXPECT_EQ(SpotPoint::lastPoint.Get(), Need("A"));
    ExpectPose(Revive(), Need("A"));
}

TEST_F(SpotPointTest, ARespawnShowsTheCargoOfItsLevel) {
    struct Case {
        int level;
        std::vector<int> slots;
    };
    // Each row pairs a level with the cargo slots expected on the new truck. Different levels can
    // share a slot, as 8 and 26 do with slot 6.
    const Case cases[] = {
        {1, {0}},  {2, {1}},  {8, {6}}, {19, {2}},
        {26, {6}}, {30, {3}}, {31, {}}, {0, {}},  // no such level: the truck is placed without cargo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        StartLevel(c.level);
        SceneObject* lost = Need("Truck");
        // Slot 4 is expected in none of the cases, so cargo carried over from the lost truck would
        // show up as a failure.
        lost->GetChild(0)->GetChild(4)->SetActive(true);  // whatever the lost truck carried
        Enter(*SpotAt("B"), lost);
        SceneObject* fresh = Revive();
        ASSERT_NE(fresh, nullptr);
        ExpectPose(fresh, Need("B"));
        EXPECT_EQ(ShownSlots(fresh), c.slots);
    }
}

TEST_F(SpotPointTest, TheRespawnedTruckIsTheSelectedModel) {
    struct Case {
        const char* stored;  // "SelectedPlayer", nullptr for none
        int value;
        const char* model;
        bool complaint;
    };
    // An unset key counts as 0 and brings no complaint. Values outside 0 to 2, on either side, are
    // reported and fall back to template 0.
    const Case cases[] = {
        {nullptr, 0, "Truck", false},           {"SelectedPlayer", 2, "Truck2", false},
        {"SelectedPlayer", 1, "Truck1", false}, {"SelectedPlayer", 7, "Truck", true},  // no such template: template 0
        {"SelectedPlayer", -1, "Truck", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + std::string(" for ") + std::to_string(c.value));
        if (c.stored)
            prefs.SetInt(c.stored, c.value);
        else
            prefs.DeleteKey("SelectedPlayer");
        // Cleared before the level starts, so that the count at the end of the pass covers this
        // case alone.
        log.ClearCaptured();
        StartLevel(4);
        Enter(*SpotAt("A"), Need("Truck"));
        SceneObject* fresh = Revive();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->name, c.model);
        EXPECT_EQ(ShownSlots(fresh), std::vector<int>{3});
        // Both spots say so, each once.
        EXPECT_EQ(LogCount("no truck template for SelectedPlayer " + std::to_string(c.value) + "; using template 0"),
                  c.complaint ? 2 : 0);
    }
}

TEST_F(SpotPointTest, WithoutASpotReachedTheTruckReturnsToTheLevelsStart) {
    // No spot is entered here, so lastPoint is empty and the pose comes from the start object
    // numbered after the level, Start2.
    StartLevel(2);
    SceneObject* fresh = Revive();
    ASSERT_NE(fresh, nullptr);
    ExpectPose(fresh, Need("PlayerPositions/Start2"));
    EXPECT_EQ(ShownSlots(fresh), std::vector<int>{1});
}

TEST_F(SpotPointTest, SpotsOfAnUnloadedLevelAreForgotten) {
    StartLevel(1);
    Enter(*SpotAt("B"), Need("Truck"));
    StartLevel(1);  // a restart reloads the scene
    // The reference to B empties when its scene goes, although lastPoint is static. The revive
    // therefore falls back to the level's start pose.
    EXPECT_FALSE(SpotPoint::lastPoint);
    ExpectPose(Revive(), Need("PlayerPositions/Start1"));
}

TEST_F(SpotPointTest, NoPlaceForTheTruckKeepsTheLostOne) {
    StartLevel(5);  // the test scene has start poses for levels 1 and 2 only
    SceneObject* lost = Need("Truck");
    EXPECT_EQ(Revive(), lost);
    EXPECT_EQ(LogCount("no spot reached and no start pose for level 5"), 1);
    // The extra frame would expose a removal that was only put off, as the lost truck must still
    // be there afterwards.
    Frames(1);
    EXPECT_EQ(Trucks(), std::vector<SceneObject*>{lost});
}

TEST_F(SpotPointTest, NoTruckTemplateKeepsTheLostOne) {
    // Must come before StartLevel, so that both spots are created with empty lists. Each of them
    // reports this once, hence the count of 2, while only one attempts the reset.
    templates.clear();
    StartLevel(3);
    SceneObject* lost = Need("Truck");
    Enter(*SpotAt("A"), lost);
    EXPECT_EQ(Revive(), lost);
    EXPECT_EQ(LogCount("playerPrefabs has no truck template 0"), 2);
    EXPECT_EQ(LogCount("SpotPoint.Reset: no truck template"), 1);
}

}  // namespace
}  // namespace hw::test
