/*
 * Plays one scripted scene from nothing and checks that it ends in the same state each time.
 * RunLevel builds its own engine, world, truck, kinematic cars, trigger zones and crates, advances
 * them by a fixed frame time, then returns the state hash with the number of contacts the truck
 * recorded. The test compares two runs of equal length, then a run one frame shorter to show that
 * the hash reacts to change.
 */
#include "PhysicsFixture.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/PathFollower.h"
#include "testsupport/TestRoad.h"
#include "support/TestEngine.h"
#include "testsupport/TestTruck.h"

namespace hw::test {
namespace {

// One run of a whole little level from nothing: a loaded truck on autopilot, traffic, a
// crate stack and triggers; the state hash after `frames` frames and the events seen.
struct RunResult {
    uint64_t hash;
    size_t events;
};

RunResult RunLevel(int frames) {
    Log log;
    MemoryPrefsStore prefs;
    TestEngine made(log, prefs, EngineSetup::NoPlatformTypes({RegisterPhysicsTypes}));
    RuntimeEngine& engine = *made;
    auto w = std::make_unique<PhysicsWorld>(engine);
    PhysicsWorld* world = w.get();
    // Ownership moves to the engine here, so the raw pointer taken above is what reads the hash at
    // the end.
    engine.SetPhysics(std::move(w));
    TestRoad road = TestRoad::Build(engine);
    SceneObject* truck = TestTruck::Build(engine, road.start + Vec3{0, 0.6f, 0});
    TestTruck::AddCargo(engine, truck, {1, 0.8f, 1}, 200, 0, 0);
    TestTruck::AddCargo(engine, truck, {1, 0.8f, 1}, 100, 0, -2);
    auto* pilot = truck->AddComponent<Autopilot>();
    for (Vec3 p : road.centreLine) pilot->route.push_back(RoutePoint::At(p));
    auto* events = truck->AddComponent<ContactRecorder>();
    for (int i = 0; i < 3; ++i) {
        SceneObject* car = engine.CreateObject("Car" + std::to_string(i));
        car->transform().SetLocalPosition({-20.0f - 5 * i, 0.75f, 10.0f * i});
        auto* rb = car->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        car->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
        auto* path = car->AddComponent<PathFollower>();
        path->waypoints = {{-20.0f - 5 * i, 0.75f, 150}, {-20.0f - 5 * i, 0.75f, 0}};
        path->speed = 6.0f + i;
    }
    for (int i = 0; i < 6; ++i) {
        SceneObject* zone = engine.CreateObject("Zone" + std::to_string(i));
        // The six triggers stand across x = 0 at z = 20, 50, 80, 110, 140 and 170.
        zone->transform().SetLocalPosition({0, 1, 20.0f + 30 * i});
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = {12, 4, 0.2f};
        box->isTrigger = true;
        SceneObject* crate = engine.CreateObject("Crate" + std::to_string(i));
        // i % 3 picks the layer and i / 3 the stack: crates 0 to 2 have their centres at heights
        // 0.5, 1.51 and 2.52 at z = 30, crates 3 to 5 the same at z = 40.
        crate->transform().SetLocalPosition({8, 0.5f + 1.01f * (i % 3), 30.0f + 10 * (i / 3)});
        crate->AddComponent<Rigidbody>()->mass = 20;
        crate->AddComponent<BoxCollider>();
    }
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60.0f);
    return {world->StateHash(), events->events.size()};
}

TEST(DeterminismTest, SameInputsInTwoFreshWorldsGiveTheSameState) {
    RunResult a = RunLevel(10000);
    RunResult b = RunLevel(10000);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.events, b.events);
    EXPECT_GT(a.events, 6u) << "the truck went through the zones";
    // Without this check, a hash that returned a constant would pass the comparison above.
    EXPECT_NE(a.hash, RunLevel(9999).hash) << "the hash does follow the state";
}

}  // namespace
}  // namespace hw::test
