// What the physics layer costs on a loaded level: a truck with three pieces of cargo on
// autopilot over the proving ground, 10 traffic cars on their paths and 20 trigger zones.
//
// - Physics_Layer: two fixed steps (one 60 Hz frame) through the engine's world, with the
//   fixed-step work, Transform sync and contact events.
// - Physics_LayerOverBare: the same, interleaved with the same bodies, shapes, vehicle and
//   sensors copied into a plain Bullet world and stepped with nothing around it; reports
//   the ratio of the two (target <= 1.3).
// - HeadlessDriving: whole engine frames; reports simulated seconds per wall second
//   (target >= 300).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PathFollower.h"
#include "platform/physics/PhysicsBaseline.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TestRoad.h"
#include "platform/physics/TestTruck.h"

namespace {

using namespace hw;

constexpr float FixedDt = 1.0f / 120.0f;
constexpr float FrameDt = 1.0f / 60.0f;

struct Level {
    Log log;
    MemoryPrefsStore prefs;
    std::unique_ptr<Engine> engine;
    PhysicsWorld* world = nullptr;
    Autopilot* pilot = nullptr;

    Level() {
        engine = std::make_unique<Engine>(log, prefs);
        RegisterPhysicsTypes(engine->types);
        auto w = std::make_unique<PhysicsWorld>(*engine);
        world = w.get();
        engine->SetPhysics(std::move(w));
        TestRoad road = TestRoad::Build(*engine);
        SceneObject* truck = TestTruck::Build(*engine, road.start + Vec3{0, 0.6f, 0});
        TestTruck::AddCargo(*engine, truck, {1.2f, 0.8f, 1.2f}, 300, 0, 0.8f);
        TestTruck::AddCargo(*engine, truck, {1.0f, 0.6f, 1.0f}, 150, 0, -1.0f);
        TestTruck::AddCargo(*engine, truck, {0.8f, 0.5f, 0.8f}, 50, 0, -2.8f);
        pilot = truck->AddComponent<Autopilot>();
        for (Vec3 p : road.centreLine) pilot->route.push_back(RoutePoint::At(p));
        pilot->cruiseKmh = 60;
        for (int i = 0; i < 10; ++i) {
            float lane = -15.0f - 4.0f * static_cast<float>(i % 2);
            SceneObject* car = engine->CreateObject("Car" + std::to_string(i));
            car->tag = "trafic";
            car->transform().localPosition = {lane, 0.75f, 20.0f * static_cast<float>(i)};
            auto* rb = car->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            car->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
            auto* path = car->AddComponent<PathFollower>();
            path->waypoints = {{lane, 0.75f, 200}, {lane, 0.75f, 0}};
            path->speed = 7.0f + static_cast<float>(i % 3);
        }
        for (int i = 0; i < 20; ++i) {
            bool road = i < 10;
            SceneObject* zone = engine->CreateObject("Zone" + std::to_string(i));
            zone->transform().localPosition = {road ? 0.0f : -17.0f, 1.5f, 15.0f + 18.0f * static_cast<float>(i % 10)};
            auto* box = zone->AddComponent<BoxCollider>();
            box->size = {road ? 12.0f : 10.0f, 4, 0.2f};
            box->isTrigger = true;
        }
        for (int i = 0; i < 60; ++i) engine->Frame(FrameDt);   // settle and get going
    }
};

void Physics_Layer(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    for (auto _ : state) {
        level->world->Step(FixedDt);
        level->world->Step(FixedDt);
        if (level->pilot->Finished()) {
            state.PauseTiming();
            level = std::make_unique<Level>();
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = level->world->BodyCount();
}
BENCHMARK(Physics_Layer)->Unit(benchmark::kMicrosecond);

// Interleaved blocks of frames so both sides see the same machine state. Before each bare
// block the copy is taken afresh from the level as it stands (and warmed up for a few
// frames, untimed), so both sides simulate the same scene: the truck on the road at the
// same speed, the cars among the same zones.
void Physics_LayerOverBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto level = std::make_unique<Level>();
    double layer = 0, plain = 0;
    for (auto _ : state) {
        auto bare = level->world->MakeBaseline();
        for (int i = 0; i < 40; ++i) bare->Step(FixedDt);
        auto t0 = Clock::now();
        for (int i = 0; i < 50; ++i) {
            bare->Step(FixedDt);
            bare->Step(FixedDt);
        }
        auto t1 = Clock::now();
        for (int i = 0; i < 50; ++i) {
            level->world->Step(FixedDt);
            level->world->Step(FixedDt);
        }
        auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        layer += std::chrono::duration<double>(t2 - t1).count();
        if (level->pilot->Finished()) {
            state.PauseTiming();
            level = std::make_unique<Level>();
            state.ResumeTiming();
        }
    }
    state.counters["ratio"] = plain > 0 ? layer / plain : 0;
    state.counters["layer_us_per_frame"] = layer / (50.0 * static_cast<double>(state.iterations())) * 1e6;
    state.counters["bare_us_per_frame"] = plain / (50.0 * static_cast<double>(state.iterations())) * 1e6;
}
BENCHMARK(Physics_LayerOverBare)->Unit(benchmark::kMillisecond);

void HeadlessDriving(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    int64_t frames = 0;
    for (auto _ : state) {
        level->engine->Frame(FrameDt);
        ++frames;
        if (level->pilot->Finished()) {
            state.PauseTiming();
            level = std::make_unique<Level>();
            state.ResumeTiming();
        }
    }
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) * FrameDt, benchmark::Counter::kIsRate);
}
BENCHMARK(HeadlessDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
