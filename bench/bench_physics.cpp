// What the physics layer costs on the real level 30: the game boots headless on a fresh save,
// the autoplay goes through the menus to level 30 as a player would, and the truck's autopilot
// drives the level's route to the finish. Every fixed step of the game's own physics world is
// timed while the truck is on its way; every 30 frames a plain Bullet copy of the world as it
// stands then (PhysicsWorld::MakeBaseline: the same bodies, shapes, masses, vehicle and trigger
// volumes, nothing around them) is stepped as many times, timed too. Both sides run
// interleaved on the same machine state.
//
// - Physics_Level30: the level as shipped.
// - Physics_Level30_4xTraffic: with three more copies of each of its traffic cars, spread
//   along their paths.
//
// Counters: layer_us_per_frame and bare_us_per_frame (two fixed steps, one 60 Hz frame),
// layer_over_bare, their ratio (target <= 1.3 as shipped, <= 1.5 with 4x traffic);
// layer_allocs_per_step, heap allocations inside the layer's steps, the game's contact
// handlers that the steps call included (the layer's own share is 0 in a steady step);
// steps, bodies and traffic_cars, what was measured.
//
// HAULWAY_BENCH_ASSETS names another asset folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/AutoplayPlan.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Engine.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/PathFollower.h"
#include "platform/physics/PhysicsBaseline.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleController.h"

#include "HeadlessSave.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Every heap allocation of the process is counted, so the layer's own show up.
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace hw;
using Clock = std::chrono::steady_clock;

constexpr int Level = 30;
constexpr int FramesPerBlock = 30;  // frames of play between two bare blocks
constexpr int BareWarmSteps = 20;   // untimed steps of a fresh copy before it is timed

// The game's physics world, with its steps timed while `timing` is on.
class TimedWorld : public PhysicsWorld {
public:
    using PhysicsWorld::PhysicsWorld;
    bool timing = false;
    double seconds = 0;
    long steps = 0, allocs = 0;

    void Step(float dt) override {
        if (!timing) {
            PhysicsWorld::Step(dt);
            return;
        }
        long a0 = allocations.load(std::memory_order_relaxed);
        auto t0 = Clock::now();
        PhysicsWorld::Step(dt);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        allocs += allocations.load(std::memory_order_relaxed) - a0;
        ++steps;
    }
};

// Three more of each traffic car of the level, each starting a quarter further along the
// car's path (in waypoints), so the copies spread out instead of driving in a clump.
int AddTraffic(Engine& engine, SceneObject& level, int copies) {
    std::vector<SceneObject*> cars;
    level.Visit([&](SceneObject& o) {
        if (o.GetComponent<PathFollower>()) cars.push_back(&o);
    });
    for (SceneObject* car : cars) {
        const std::vector<Vec3>& path = car->GetComponent<PathFollower>()->waypoints;
        if (path.empty()) continue;
        for (int k = 1; k <= copies; ++k) {
            size_t shift = path.size() * static_cast<size_t>(k) / static_cast<size_t>(copies + 1);
            SceneObject* copy = engine.Instantiate(*car, car->parent());
            copy->name = car->name + "Copy" + std::to_string(k);
            auto* follower = copy->GetComponent<PathFollower>();
            std::vector<Vec3> turned(path.begin() + static_cast<long>(shift), path.end());
            turned.insert(turned.end(), path.begin(), path.begin() + static_cast<long>(shift));
            follower->waypoints = turned;
            copy->transform().SetPosition(turned[0] + Vec3{0, car->transform().position().y - path[0].y, 0});
        }
    }
    int n = 0;
    level.Visit([&](SceneObject& o) { n += o.GetComponent<PathFollower>() ? 1 : 0; });
    return n;
}

struct Totals {
    double layer = 0, bare = 0;
    long layerSteps = 0, bareSteps = 0, allocs = 0;
    int bodies = 0, cars = 0;
};

// One play of level 30 from a fresh start, timed from the moment its truck drives off.
bool PlayLevel30(int trafficCopies, Totals& totals, std::string& error) {
    bench::HeadlessSave save("physics");
    if (!save.Ok()) {
        error = "no scratch save folder";
        return false;
    }
    const AppOptions options = save.Options(getenv("HAULWAY_BENCH_ASSETS"));
    bool driven = false;
    {
        Game game(options);
        game.Boot();
        Engine& engine = game.engine();
        auto timed = std::make_unique<TimedWorld>(engine);
        TimedWorld* world = timed.get();
        engine.SetPhysics(std::move(timed));

        // A save on which level 30 is open, as if the levels before it had been played.
        AutoplayPlan::Progress progress;
        for (int l = 1; l < Level; ++l) progress = AutoplayPlan::AfterCompleting(l, progress);
        game.prefs().SetInt("levels", progress.levels);
        game.prefs().SetInt("levels2", progress.levels2);
        if (progress.winterLock) game.prefs().SetString("lockwinter", "FalsButton");

        bool trafficAdded = false;
        int frames = 0;
        // Where the world's counts stood when the present block began.
        long blockSteps = 0, blockAllocs = 0;
        double blockSeconds = 0;
        const float fixedDt = engine.time.fixedDeltaTime;
        Autoplay::Options o;
        o.first = o.last = Level;
        o.frameStep = [&]() {
            game.Frame();
            SceneObject* level = engine.Find("Level " + std::to_string(Level));
            if (!level) return true;
            if (!trafficAdded) {
                trafficAdded = true;
                totals.cars = AddTraffic(engine, *level, trafficCopies);
            }
            SceneObject* truck = engine.FindWithTag("Player");
            Autopilot* pilot = truck ? truck->GetComponent<Autopilot>() : nullptr;
            if (!world->timing) {
                // From the moment the autopilot has the truck moving.
                auto* vehicle = truck ? truck->GetComponent<VehicleController>() : nullptr;
                if (!pilot || !pilot->active || !vehicle || vehicle->speedKmh() < 5) return true;
                world->timing = true;
                driven = true;
            }
            if (++frames % FramesPerBlock == 0) {
                // The block's steps of the layer, then as many on a bare copy of the world as
                // it stands now.
                long n = world->steps - blockSteps;
                totals.layer += world->seconds - blockSeconds;
                totals.layerSteps += n;
                totals.allocs += world->allocs - blockAllocs;
                blockSteps = world->steps;
                blockSeconds = world->seconds;
                blockAllocs = world->allocs;
                auto bare = world->MakeBaseline();
                for (int i = 0; i < BareWarmSteps; ++i) bare->Step(fixedDt);
                auto t0 = Clock::now();
                for (long i = 0; i < n; ++i) bare->Step(fixedDt);
                totals.bare += std::chrono::duration<double>(Clock::now() - t0).count();
                totals.bareSteps += n;
                totals.bodies = bare->BodyCount();
            }
            // The level is over once the route is driven or the truck is gone.
            return pilot && !pilot->Finished();
        };
        Autoplay autoplay(game, o);
        autoplay.Run();  // steps after the last block are left out: no bare block matched them
    }
    if (!driven) error = "the truck of level 30 never drove off";
    return driven;
}

void RunLevel30(benchmark::State& state, int trafficCopies) {
    Totals totals;
    for (auto _ : state) {
        std::string error;
        if (!PlayLevel30(trafficCopies, totals, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    if (totals.layerSteps == 0 || totals.bareSteps == 0) {
        state.SkipWithError("nothing was measured");
        return;
    }
    double layerStep = totals.layer / static_cast<double>(totals.layerSteps);
    double bareStep = totals.bare / static_cast<double>(totals.bareSteps);
    state.counters["layer_us_per_frame"] = 2 * layerStep * 1e6;
    state.counters["bare_us_per_frame"] = 2 * bareStep * 1e6;
    state.counters["layer_over_bare"] = layerStep / bareStep;
    state.counters["layer_allocs_per_step"] =
        static_cast<double>(totals.allocs) / static_cast<double>(totals.layerSteps);
    state.counters["steps"] = static_cast<double>(totals.layerSteps);
    state.counters["bodies"] = totals.bodies;
    state.counters["traffic_cars"] = totals.cars;
}

void Physics_Level30(benchmark::State& state) { RunLevel30(state, 0); }
BENCHMARK(Physics_Level30)->Unit(benchmark::kSecond);

void Physics_Level30_4xTraffic(benchmark::State& state) { RunLevel30(state, 3); }
BENCHMARK(Physics_Level30_4xTraffic)->Unit(benchmark::kSecond);

}  // namespace
