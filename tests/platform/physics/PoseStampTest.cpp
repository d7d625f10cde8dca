#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/physics/PoseStamp.h"

namespace hw::test {
namespace {

// A collider's pose is worked out again only when the stamp says something moved: every
// change that moves the world pose must be seen, and nothing else.
TEST_F(PhysicsTest, PoseStampSeesEveryChangeAlongTheChain) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& root, SceneObject& arm, SceneObject& zone, Vec3& offset)> change;
        bool moved;
    };
    SceneObject* spare = engine->CreateObject("Spare");
    const Case cases[] = {
        {"nothing", [](auto&, auto&, auto&, auto&) {}, false},
        {"the same numbers written again",
         [](auto&, auto& arm, auto&, auto&) {
             arm.transform().SetLocalPosition({0, 1, 0});
         },
         false},
        {"its own position",
         [](auto&, auto&, auto& zone, auto&) {
             zone.transform().SetLocalPosition(zone.transform().localPosition + Vec3{0.001f, 0, 0});
         },
         true},
        {"its own rotation",
         [](auto&, auto&, auto& zone, auto&) {
             zone.transform().SetLocalRotation(Quat::Euler({0, 1, 0}));
         },
         true},
        {"its own scale",
         [](auto&, auto&, auto& zone, auto&) {
             zone.transform().SetLocalScale({1, 1, 2});
         },
         true},
        {"the parent's position",
         [](auto&, auto& arm, auto&, auto&) {
             arm.transform().SetLocalPosition({0, 2, 0});
         },
         true},
        {"the parent moved twice before a look, the second time by the root",
         [](auto& root, auto& arm, auto&, auto&) {
             arm.transform().SetLocalPosition({0, 2, 0});
             root.transform().SetLocalPosition({1, 0, 0});
         },
         true},
        {"the root's rotation",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().SetLocalRotation(Quat::Euler({0, 90, 0}));
         },
         true},
        {"the root's scale",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().SetLocalScale({2, 2, 2});
         },
         true},
        {"the collider's centre",
         [](auto&, auto&, auto&, Vec3& offset) {
             offset = {0, 0, 1};
         },
         true},
        {"a zero turned negative",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().SetLocalPosition({0, 0, -0.0f});
         },
         true},
        {"moved to another parent with the same numbers",
         [spare](auto&, auto&, auto& zone, auto&) {
             spare->transform().SetLocalPosition({0, 1, 0});
             zone.SetParent(spare, false);
         },
         true},
        {"taken out to the top of the hierarchy",
         [](auto&, auto&, auto& zone, auto&) { zone.SetParent(nullptr, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* root = engine->CreateObject("Root");
        SceneObject* arm = engine->CreateObject("Arm", root);
        SceneObject* zone = engine->CreateObject("Zone", arm);
        arm->transform().SetLocalPosition({0, 1, 0});
        zone->transform().SetLocalPosition({3, 0, 0});
        Vec3 offset{};
        PoseStamp stamp;
        EXPECT_TRUE(stamp.Moved(*zone, offset)) << "the first look always works the pose out";
        EXPECT_FALSE(stamp.Moved(*zone, offset));
        c.change(*root, *arm, *zone, offset);
        EXPECT_EQ(stamp.Moved(*zone, offset), c.moved);
        EXPECT_FALSE(stamp.Moved(*zone, offset)) << "and it is taken in";
        stamp.Clear();
        EXPECT_TRUE(stamp.Moved(*zone, offset)) << "after Clear";
    }
}

// Zones and bodies are handed to the simulation again only when they or a parent moved; a
// move anywhere up the chain still carries them into (and out of) each other.
TEST_F(PhysicsTest, MovedByAParentTheyStillMeet) {
    struct Case {
        const char* what;
        const char* moved;  // the object whose Transform is changed
        Vec3 to;            // its new local position
        Quat turn;          // its new local rotation
        Vec3 centre;        // the zone collider's centre
    };
    // The zone stands at x = 10, 5 m out from its Base (at x = 5) through an Arm; the kinematic
    // cart at x = -10 below its Rig; a resting crate sits at the origin between them.
    const Case cases[] = {
        {"the zone's grandparent moves", "Base", {-5, 0, 0}, {}, {}},
        {"the zone's parent turns about the base", "Arm", {}, Quat::Euler({0, 180, 0}), {}},
        {"the zone's centre moves", "Zone", {5, 0.5f, 0}, {}, {-10, 0, 0}},
        {"the cart's rig moves the cart onto the zone's spot", "Rig", {20, 0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(1.0f / 120.0f);
        Box("Floor", {0, -0.5f, 0}, {60, 1, 10});
        SceneObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
        SceneObject* base = engine->CreateObject("Base");
        base->transform().SetLocalPosition({5, 0, 0});
        SceneObject* arm = engine->CreateObject("Arm", base);
        SceneObject* zone = Box("Zone", {5, 0.5f, 0}, {2, 2, 2}, 0, false, true, arm);
        SceneObject* rig = engine->CreateObject("Rig");
        SceneObject* cart = Box("Cart", {-10, 0.5f, 0}, {1, 1, 1}, 5, true, false, rig);
        ContactRecorder* zoneEvents = Record(zone);
        Run(3.0f);  // the crate comes to rest and falls asleep
        ASSERT_TRUE(zoneEvents->events.empty());
        ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping()) << "the crate moves nothing itself";

        SceneObject* moved = engine->Find(c.moved);
        ASSERT_NE(moved, nullptr);
        Transform& t = moved->transform();
        Vec3 oldPosition = t.localPosition;
        Quat oldRotation = t.localRotation;
        t.SetLocalPosition(c.to);
        t.SetLocalRotation(c.turn);
        zone->GetComponent<BoxCollider>()->center = c.centre;
        bool cartMoves = moved == rig;
        Run(0.1f);
        const std::string other = cartMoves ? "Cart" : "Crate";
        EXPECT_EQ(zoneEvents->Count("enter:" + other), 1);
        if (cartMoves) {
            EXPECT_NEAR(cart->transform().position().x, 10, 1e-4f) << "the cart went with its rig";
        }

        t.SetLocalPosition(oldPosition);
        t.SetLocalRotation(oldRotation);
        zone->GetComponent<BoxCollider>()->center = {};
        Run(0.1f);
        EXPECT_EQ(zoneEvents->Count("exit:" + other), 1);
        EXPECT_EQ(zoneEvents->events.size(), 2u) << "nothing else met";
    }
}

// A pair of which neither side moved keeps what it had; what changes without a move (a part
// that begins or stops reaching triggers, a zone switched on around a standing car) still
// enters and leaves.
TEST_F(PhysicsTest, StandingStillInAZoneChangesOnlyWhatChanged) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider&zone, BoxCollider&part)> before, change, undo;
    };
    const Case cases[] = {
        {"a part begins to reach triggers, stops, begins again",
         [](auto&, auto& part) { part.reachesTriggers = false; },
         [](auto&, auto& part) { part.reachesTriggers = true; },
         [](auto&, auto& part) { part.reachesTriggers = false; }},
        {"the zone is switched on around the cart, off, on again", [](auto& zone, auto&) { zone.SetEnabled(false); },
         [](auto& zone, auto&) { zone.SetEnabled(true); }, [](auto& zone, auto&) { zone.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(1.0f / 120.0f);
        SceneObject* zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, 0, false, true);
        SceneObject* cart = Box("Cart", {0, 1, 0}, {1, 1, 1}, 5, true);
        ContactRecorder* events = Record(cart);
        auto* zoneBox = zone->GetComponent<BoxCollider>();
        auto* part = cart->GetComponent<BoxCollider>();
        c.before(*zoneBox, *part);
        Run(0.5f);
        EXPECT_TRUE(events->events.empty());
        c.change(*zoneBox, *part);
        Run(0.5f);
        EXPECT_EQ(events->events, std::vector<std::string>{"enter:Zone"});
        c.undo(*zoneBox, *part);
        Run(0.5f);
        EXPECT_EQ(events->events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
        c.change(*zoneBox, *part);  // and once more, now that the world has seen it before
        Run(0.5f);
        EXPECT_EQ(events->events, (std::vector<std::string>{"enter:Zone", "exit:Zone", "enter:Zone"}));
    }
}

}  // namespace
}  // namespace hw::test
