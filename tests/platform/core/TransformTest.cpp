// The cached world pose: whatever moves (the object, a parent, a grandparent, a new parent),
// the next query answers what walking the parent chain from scratch answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "support/TestEngineFixture.h"

namespace hw {
namespace {

// Scale multiplies axis by axis down the chain and is kept apart from rotation, so a pose is three
// separate parts and not a matrix.
struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

// The pose worked out along the parent chain with nothing kept, as a reference.
WorldPose Walk(const SceneObject& o) {
    const Transform& t = o.transform();
    // A root has nothing above it, so its local pose is its world pose. This ends the recursion.
    if (!o.parent()) return {t.localPosition, t.localRotation, t.localScale};
    // The parent's whole pose is needed first: the child's offset is stretched by the parent's
    // scale, then turned, then added. Under a parent scale of (2, 1, 1), the mirror's offset (1,
    // 0.5, 0) becomes (2, 0.5, 0) before it is turned.
    WorldPose up = Walk(*o.parent());
    return {up.position + up.rotation * Scale(t.localPosition, up.scale), (up.rotation * t.localRotation).Normalized(),
            Scale(up.scale, t.localScale)};
}

// Compares axis by axis with a small absolute tolerance, since the two ways of reaching a pose
// round differently.
void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Works out the reference from the local fields alone, then asks the transform for the same three
// parts. Rotations are compared by the angle between them, because two quaternions with opposite
// signs describe the same turn.
void ExpectPoseIsFresh(const SceneObject& o, const std::string& what) {
    WorldPose want = Walk(o);
    ExpectNear(o.transform().position(), want.position, what + ": position of " + o.name);
    EXPECT_LT(Angle(o.transform().rotation(), want.rotation), 0.01f) << what << ": rotation of " << o.name;
    ExpectNear(o.transform().lossyScale(), want.scale, what + ": scale of " + o.name);
}

class TransformTest : public test::TestEngineFixture<> {
protected:
    // Truck (Cab (Mirror)), Trailer; everything turned and scaled so each factor counts.
    SceneObject* truck = engine.CreateObject("Truck");
    // Members are built in the order they are declared, so each parent must stay above its
    // children here.
    SceneObject* cab = engine.CreateObject("Cab", truck);
    SceneObject* mirror = engine.CreateObject("Mirror", cab);
    SceneObject* trailer = engine.CreateObject("Trailer");

    TransformTest() : TestEngineFixture(test::EngineSetup::NoPlatformTypes()) {
        truck->transform().SetLocalPosition({10, 0, 5});
        truck->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
        cab->transform().SetLocalPosition({0, 1.5f, 2});
        cab->transform().SetLocalRotation(Quat::Euler(10, 0, 0));
        // The stretch on one axis only shows up in the mirror's offset, so a formula that turns
        // before it scales gives a different place.
        cab->transform().SetLocalScale({2, 1, 1});
        mirror->transform().SetLocalPosition({1, 0.5f, 0});
        trailer->transform().SetLocalPosition({-4, 0, 0});
        trailer->transform().SetLocalRotation(Quat::Euler(0, -30, 5));
        trailer->transform().SetLocalScale({1, 3, 1});
    }
};

TEST_F(TransformTest, EveryMoveReachesTheCachedPosesBelowIt) {
    // The rows run in order on the same four objects, so each move starts from the state the
    // previous ones left. Reordering rows, or adding one that reparents, changes what the later
    // rows test.
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"the root moved",
         [&] {
             truck->transform().SetLocalPosition({-3, 2, 40});
         }},
        {"the root turned",
         [&] {
             truck->transform().Rotate({0, 45, 0});
         }},
        {"the root scaled",
         [&] {
             truck->transform().SetLocalScale({1, 2, 0.5f});
         }},
        {"the middle set by world position",
         [&] {
             // The position is given in world space, so the stored local one has to be worked out
             // back through the truck's turn and scale. The walk starts from that local value and
             // exposes a wrong conversion.
             cab->transform().SetPosition({0, 0, 0});
         }},
        {"the middle turned round a point",
         [&] {
             cab->transform().RotateAround({0, 0, 0}, Vec3::Up(), 30);
         }},
        {"the leaf aimed at a point",
         [&] {
             mirror->transform().LookAt({50, 3, 50});
         }},
        {"the root moved twice, nothing read between",
         [&] {
             // The second move meets caches that are already out of date. Marking them again must
             // not lose the first move.
             truck->transform().Translate({1, 0, 0});
             truck->transform().Translate({0, 0, 1});
         }},
        {"the middle moved to another parent, keeping its place", [&] { cab->SetParent(trailer, true); }},
        {"the middle moved to another parent as it stands", [&] { cab->SetParent(trailer, false); }},
        {"the middle made a root", [&] { cab->SetParent(nullptr, true); }},
        {"the root switched off and moved",
         [&] {
             // Being inactive must not stop the pose from being kept up to date.
             truck->SetActive(false);
             truck->transform().SetLocalPosition({7, 7, 7});
         }},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        // Without this read a pose might be worked out for the first time in the check below, and
        // a cache left stale by the move would go unnoticed.
        for (SceneObject* o : {truck, cab, mirror, trailer}) o->transform().position();  // every cache filled
        m.move();
        // Objects outside the moved branch are checked too, so a move that disturbs a parent or
        // the other tree also fails.
        for (SceneObject* o : {truck, cab, mirror, trailer}) ExpectPoseIsFresh(*o, m.what);
    }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlaceOrTheLocalOne) {
    Vec3 world = cab->transform().position();
    Quat turned = cab->transform().rotation();
    // Keeping the world place means the local position and rotation are rewritten against the
    // trailer. Only position and rotation are compared with their old values, not scale.
    cab->SetParent(trailer, true);
    ExpectNear(cab->transform().position(), world, "kept in place");
    EXPECT_LT(Angle(cab->transform().rotation(), turned), 0.01f);
    ExpectNear(mirror->transform().position(), Walk(*mirror).position, "its child came along");

    // Read after the first move, so this is the local place under the trailer and not the one from
    // the constructor.
    Vec3 local = cab->transform().localPosition;
    cab->SetParent(truck, false);
    ExpectNear(cab->transform().localPosition, local, "kept its local place");
    // A local position is a point in the parent's space, so mapping it through the truck must give
    // the cab's world position.
    ExpectNear(cab->transform().position(), truck->transform().TransformPoint(local), "follows the new parent");
}

TEST_F(TransformTest, ScaledParentsMapPointsBothWays) {
    const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-5, 0.25f, 8}};
    for (Vec3 p : points) {
        Vec3 world = cab->transform().TransformPoint(p);
        ExpectNear(cab->transform().InverseTransformPoint(world), p, "round trip through a scaled, turned parent");
    }
    // A flattened axis maps back to 0 rather than to infinity.
    cab->transform().SetLocalScale({2, 0, 1});
    // With scale (2, 0, 1) the point (1, 5, 1) is stretched to (2, 0, 1). Going back, x is 2 / 2 =
    // 1 and z stays 1, but the 5 is lost, and dividing by the zero scale has to be avoided.
    Vec3 back = cab->transform().InverseTransformPoint(cab->transform().TransformPoint({1, 5, 1}));
    ExpectNear(back, {1, 0, 1}, "flattened axis");
}

TEST_F(TransformTest, TheChangeCountMovesOnlyWithTheWorldPose) {
    // A caller keeps the last count it saw and compares later. Only equal or different matters, so
    // the checks never expect a certain step.
    uint64_t mirrorSeen = mirror->transform().ChangeCount();
    uint64_t trailerSeen = trailer->transform().ChangeCount();
    uint64_t truckSeen = truck->transform().ChangeCount();

    // Writing what is already there is no move.
    cab->transform().SetLocalPosition(cab->transform().localPosition);
    truck->transform().SetLocalRotation(truck->transform().localRotation);
    EXPECT_EQ(mirror->transform().ChangeCount(), mirrorSeen);

    // A grandparent moved twice with nothing read in between: still seen as a change below.
    cab->transform().Translate({0, 1, 0});
    cab->transform().Translate({0, 1, 0});
    EXPECT_NE(mirror->transform().ChangeCount(), mirrorSeen);
    EXPECT_EQ(truck->transform().ChangeCount(), truckSeen) << "a parent does not move with its child";
    EXPECT_EQ(trailer->transform().ChangeCount(), trailerSeen) << "another tree is untouched";

    // Taken again after the moves above, so the next checks see only what follows.
    mirrorSeen = mirror->transform().ChangeCount();
    EXPECT_EQ(mirror->transform().ChangeCount(), mirrorSeen) << "reading is not a change";
    // The count changes even though the mirror is asked to keep its world place.
    mirror->SetParent(trailer, true);
    EXPECT_NE(mirror->transform().ChangeCount(), mirrorSeen) << "a new parent is a change";
}

TEST_F(TransformTest, ACopyPlacedUnderAParentStandsWhereItWasAsked) {
    // The position and rotation are meant in world space although a parent is given, so the copy's
    // local pose must undo the trailer's offset, turn and scale.
    SceneObject* copy = engine.Instantiate(*mirror, {3, 4, 5}, Quat::Euler(0, 10, 0), trailer);
    ExpectNear(copy->transform().position(), {3, 4, 5}, "the copy");
    EXPECT_LT(Angle(copy->transform().rotation(), Quat::Euler(0, 10, 0)), 0.01f);
    // The trailer is turned, yet the whole 10 lands on world z (5 + 10 = 15): for this root,
    // Translate moves along world axes and not its own.
    trailer->transform().Translate({0, 0, 10});
    ExpectNear(copy->transform().position(), {3, 4, 15}, "the copy rides with its new parent");
}

}  // namespace
}  // namespace hw
