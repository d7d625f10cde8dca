// The finish line, the respawn-zone counter and the small components around the level flow.
#include "FlowFixture.h"

#include <algorithm>

#include "gameplay/FinishLine.h"
#include "gameplay/GameMangerExtra.h"
#include "gameplay/RespawnBus.h"
#include "platform/physics/BoxCollider.h"

namespace hw::test {
namespace {

// Places small components in a level and checks their effects on panels, saved values, the log and
// the truck. Their JSON goes into extraObjects before PlayLevel loads it, and visitors are created
// afterwards in the running scene. Most trigger tests call OnTriggerEnter directly, so they need
// no physics; one turns physics on and lets the truck drive into the line.
class SceneComponentsTest : public FlowFixture {
protected:
    // The trigger box is 1 deep, so it reaches from z - 0.5 to z + 0.5. The closing comma lets the
    // text be joined to the scene's other objects.
    static std::string FinishLineObject(float z) {
        return R"({"name": "Finish", "position": [0, 0, )" + std::to_string(z) +
               R"(], "components": [{"type": "FinishLine"}, {"type": "BoxCollider", "isTrigger": true, "size": [10, 10, 1]}]},)";
    }
    // Valid only once PlayLevel has loaded a finish line. It is looked up on each call, because
    // every PlayLevel brings a new one.
    FinishLine& finish() { return *engine.Find("Finish")->GetComponent<FinishLine>(); }
    // A collider of another object entering the finish line.
    Collider* Visitor(const std::string& name, const std::string& tag, bool body) {
        SceneObject* o = engine.CreateObject(name);
        o->SetTag(tag);
        // Without gravity the visitor does not fall while time advances. With body false the
        // collider has no attached rigidbody at all.
        if (body) o->AddComponent<Rigidbody>()->useGravity = false;
        return o->AddComponent<BoxCollider>();
    }
};

TEST_F(SceneComponentsTest, TheTruckCrossingTheLineIsHeldAndCompletesTheLevelOnce) {
    struct Case {
        const char* tag;
        bool completes;
    };
    for (Case c : {Case{"Player", true}, Case{"truck", true}, Case{"trafic", false}}) {
        SCOPED_TRACE(c.tag);
        // The log and the saved cash outlast PlayLevel. Left alone, the 500 paid in one row would
        // be counted again in the next.
        log.ClearCaptured();
        prefs.DeleteKey("TotalCash");
        extraObjects = FinishLineObject(50);
        PlayLevel(4);
        Collider* visitor = Visitor("Visitor", c.tag, true);
        Rigidbody* body = visitor->attachedRigidbody();
        finish().OnTriggerEnter(*visitor);
        finish().OnTriggerEnter(*visitor);  // back over the line
        EXPECT_EQ(finish().passed, c.completes);
        EXPECT_EQ(body->isKinematic, c.completes);
        // The checks at 0.9 s and 1.1 s bracket the loading panel, due one second after the
        // crossing. By 7.1 s the complete panel must have followed.
        Advance(0.9);
        EXPECT_FALSE(Shown("Canvas/Loading"));
        Advance(0.2);
        EXPECT_EQ(Shown("Canvas/Loading"), c.completes);
        Advance(6);
        EXPECT_EQ(Shown("Canvas/Complete"), c.completes);
        EXPECT_EQ(prefs.GetInt("TotalCash", 0), c.completes ? 500 : 0);  // paid once
        // The crossing is logged once; every other visitor each time.
        EXPECT_EQ(LogCount("FinishLine Finish"), c.completes ? 1 : 2);
    }
}

TEST_F(SceneComponentsTest, ATruckWithoutABodyStillFinishes) {
    extraObjects = FinishLineObject(50);
    PlayLevel(4);
    // There is no body to hold here, so the line has to cope with a null attachedRigidbody and
    // still complete the level.
    finish().OnTriggerEnter(*Visitor("Bare", "Player", false));
    Advance(6.2);
    EXPECT_TRUE(Shown("Canvas/Complete"));
}

TEST_F(SceneComponentsTest, ADrivingTruckIsStoppedAtTheLine) {
    withPhysics = true;
    extraObjects = FinishLineObject(5);
    PlayLevel(4);
    Rigidbody* truck = TruckBody();
    Frames(1);
    truck->SetVelocity({0, 0, 10});
    // Unchecked, 10 units a second would carry the truck about ten units on in this time, well
    // past the limit of 8 tested below.
    Advance(1.0);
    EXPECT_TRUE(finish().passed);
    EXPECT_TRUE(truck->isKinematic);
    float z = engine.FindWithTag("Player")->transform().position().z;
    EXPECT_LT(z, 8.0f);
    // Another second shows that the truck stays where it was stopped, and gives the loading panel
    // time to appear.
    Advance(1.0);
    EXPECT_NEAR(engine.FindWithTag("Player")->transform().position().z, z, 1e-3);
    EXPECT_TRUE(Shown("Canvas/Loading"));
}

TEST_F(SceneComponentsTest, RespawnZoneCountsTheTrucksEntriesAndStartsAtZero) {
    struct Case {
        const char* zoneTag;
        const char* visitorTag;
        int counted;
    };
    for (Case c : {Case{"respawn", "Player", 2}, Case{"Untagged", "Player", 0}, Case{"respawn", "trafic", 0}}) {
        SCOPED_TRACE(std::string(c.zoneTag) + " / " + c.visitorTag);
        // A leftover count, so that reading 0 after the start proves a reset and not just an
        // absent key.
        prefs.SetInt("counter", 7);
        log.ClearCaptured();
        extraObjects = R"({"name": "Zone", "tag": ")" + std::string(c.zoneTag) +
                       R"(", "components": [{"type": "RespawnBus"}, {"type": "BoxCollider", "isTrigger": true}]},)";
        PlayLevel(4);
        EXPECT_EQ(prefs.GetInt("counter", -1), 0);
        RespawnBus* zone = RespawnBus::instance.Get();
        ASSERT_NE(zone, nullptr);
        Collider* visitor = Visitor("Visitor", c.visitorTag, true);
        zone->OnTriggerEnter(*visitor);
        zone->OnTriggerEnter(*visitor);
        EXPECT_EQ(prefs.GetInt("counter", -1), c.counted);
        // The count does not change during these thirty frames, so a line written every frame
        // would be found many times.
        Frames(30);
        const std::string line = "RespawnBus counter = " + std::to_string(c.counted);
        const auto lines = log.Captured();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(line) != std::string::npos; }),
                  1)
            << "the count is logged once, when it changes";
    }
}

TEST_F(SceneComponentsTest, SmallComponentsLoadAndKeepTheirHandles) {
    // Loaded before the controller, so it wakes before the controller does.
    extraObjects = R"({"name": "Extra", "components": [{"type": "GameMangerExtra"}, {"type": "um_LevelManager"},
                      {"type": "LoadLevel", "loadingPanelForSpalash": "@loading"}]},)";
    PlayLevel(4);
    ASSERT_NE(GameMangerExtra::instance.Get(), nullptr);
    // GM must refer to the manager even though this component wakes before it.
    EXPECT_EQ(GameMangerExtra::instance->GM.Get(), Manager::instance.Get());
    Advance(5.5);  // the start-up leftover's step runs by name and changes nothing
    EXPECT_EQ(engine.scenes().ActiveScene()->buildIndex, 2);
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"GamePlayPanel"});
}

}  // namespace
}  // namespace hw::test
