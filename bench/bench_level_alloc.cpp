// Heap allocations in a steady frame of a real level: the game booted headless on a scratch
// save, the level chosen through the menus and driven by the autopilot to its end, as the
// autoplay does, while every allocation on the frame thread is counted.
//
// A steady frame is a frame of the gameplay scene at full speed (not held behind a panel),
// two seconds or more after the scene came up, in which nothing wrote to the log (no trigger,
// no cargo, no panel: the game logs each of its events). Traffic keeps moving and stopping
// through them: the cars that stand behind a blocker and those that drive on are both steady.
// The ads' own timers (a request every so often, a simulated network answering it) run
// through such frames too and are counted.
//
// - SteadyFrameAllocations/LEVEL (1, 15 and 30). Counters:
//     alloc_per_frame            every allocation of the frame thread, per steady frame (target 0)
//     alloc_per_frame_no_physics the same less what the physics steps allocate by themselves,
//                                as physics_alloc_per_step counts it (target 0)
//     physics_alloc_per_step     what one physics step allocates on the level as it stands at
//                                its end (a quiet world: events during the level are not in it)
//     frames_allocating          steady frames that allocated more than that
//     steady_frames, traffic_stops (cars that came to a stand during them), moving_cars
//   The program exits with 1, naming the level and the count, when a steady frame allocated
//   or when a level had no steady frame to measure. HAULWAY_ALLOC_TRACE=N prints the call
//   stacks of the first N allocations in steady frames.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Engine.h"
#include "platform/physics/PathFollower.h"
#include "platform/physics/PhysicsWorld.h"

#include "HeadlessSave.h"

namespace {

// Allocations made on a thread that is counting (the frame thread inside a frame).
std::atomic<long> counted{0};
thread_local bool counting = false;
// HAULWAY_ALLOC_TRACE=N: the call stacks of the first N allocations in steady frames go to
// stderr (resolve them with addr2line -f -C -e bench_level_alloc). A frame's stacks are kept
// while it runs and written only once it turned out steady.
long tracesLeft = 0;
bool tracing = false;
constexpr int TraceDepth = 24, TracesPerFrame = 64;
void* traceFrames[TracesPerFrame][TraceDepth];
int traceDepths[TracesPerFrame];
int tracesInFrame = 0;

void Trace() {
    if (!tracing || tracesInFrame >= TracesPerFrame) return;
    tracing = false;  // backtrace may allocate the first time
    traceDepths[tracesInFrame] = backtrace(traceFrames[tracesInFrame], TraceDepth);
    ++tracesInFrame;
    tracing = true;
}

// Writes the stacks kept in this frame when it was steady, and forgets them either way.
void EndTracedFrame(bool steady) {
    for (int i = 0; steady && i < tracesInFrame && tracesLeft > 0; ++i, --tracesLeft) {
        static const char line[] = "--- allocation in a steady frame:\n";
        (void)!write(2, line, sizeof line - 1);
        backtrace_symbols_fd(traceFrames[i], traceDepths[i], 2);
    }
    tracesInFrame = 0;
}

void* Allocate(std::size_t size) {
    if (counting) {
        counted.fetch_add(1, std::memory_order_relaxed);
        Trace();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (counting) {
        counted.fetch_add(1, std::memory_order_relaxed);
        Trace();
    }
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

// Counts what runs inside it, on this thread.
class Counted {
public:
    Counted() : before(counted.load()) { counting = true; }
    ~Counted() { counting = false; }
    long Allocations() const { return counted.load() - before; }

private:
    long before;
};

bool failed = false;

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace hw;

constexpr long WarmUpFrames = 120;

struct Tally {
    long steadyFrames = 0, allocations = 0, physicsSteps = 0, maxInFrame = 0;
    std::vector<long> perFrame;  // each steady frame's allocations with its physics steps
    std::vector<int> stepsInFrame;
    long trafficStops = 0;
    int movingCars = 0;
};

void BM_SteadyFrameAllocations(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bench::HeadlessSave save("alloc");
        if (!save.Ok()) {
            state.SkipWithError("no scratch save folder");
            return;
        }
        const AppOptions options = save.Options();

        Tally t;
        double perStep = 0;
        {
            Game game(options);
            game.Boot();
            Engine& e = game.engine();
            // A save on which the level is open already, so only the level itself is played.
            game.prefs().SetInt("levels", std::min(level - 1, 15));
            if (level > 16) game.prefs().SetInt("levels2", level - 16);
            const Scene* scene = nullptr;
            long framesInScene = 0;
            std::vector<Ref<PathFollower>> cars;
            std::vector<bool> wasPaused;

            Autoplay::Options o;
            o.first = o.last = level;
            o.frameStep = [&] {
                const Scene* before = e.scenes().ActiveScene();
                if (before != scene) {
                    scene = before;
                    framesInScene = 0;
                }
                const uint64_t lines = e.log.Lines();
                const bool fullSpeed = e.time.timeScale == 1.0f;
                long n = 0;
                {
                    tracing = tracesLeft > 0 && scene && scene->name == "GamePlay" && framesInScene > WarmUpFrames &&
                              fullSpeed;
                    Counted c;
                    game.Frame();
                    n = c.Allocations();
                    tracing = false;
                }
                ++framesInScene;
                const bool steady = scene && scene == e.scenes().ActiveScene() && scene->name == "GamePlay" &&
                                    framesInScene > WarmUpFrames && fullSpeed && e.log.Lines() == lines;
                EndTracedFrame(steady);
                if (!steady) return true;
                if (cars.empty()) {
                    for (PathFollower* f : e.FindObjectsOfType<PathFollower>()) cars.emplace_back(f);
                    wasPaused.assign(cars.size(), false);
                }
                for (size_t i = 0; i < cars.size(); ++i) {
                    const bool paused = cars[i] && cars[i]->IsPaused();
                    if (paused && !wasPaused[i]) ++t.trafficStops;
                    wasPaused[i] = paused;
                }
                // Frames of 1/60 s at full speed hold two fixed steps of 1/120 s.
                const int steps = static_cast<int>(e.time.deltaTime / e.time.fixedDeltaTime + 0.5f);
                ++t.steadyFrames;
                t.allocations += n;
                t.physicsSteps += steps;
                t.maxInFrame = std::max(t.maxInFrame, n);
                t.perFrame.push_back(n);
                t.stepsInFrame.push_back(steps);
                return true;
            };
            Autoplay autoplay(game, o);
            AutoplayReport report = autoplay.Run();
            for (const auto& c : cars) t.movingCars += c && !c->IsPaused();

            // What a physics step allocates by itself, on the level as it stands at the end.
            if (PhysicsWorld* world = PhysicsWorld::Of(e)) {
                constexpr int Steps = 240;
                Counted c;
                for (int i = 0; i < Steps; ++i) world->Step(e.time.fixedDeltaTime);
                perStep = static_cast<double>(c.Allocations()) / Steps;
            }
        }
        long outside = 0, framesAllocating = 0;
        for (size_t i = 0; i < t.perFrame.size(); ++i) {
            const double beside = static_cast<double>(t.perFrame[i]) - perStep * t.stepsInFrame[i];
            if (beside > 0.5) {
                ++framesAllocating;
                outside += static_cast<long>(beside + 0.5);
            }
        }
        const double frames = static_cast<double>(std::max(1L, t.steadyFrames));
        state.counters["steady_frames"] = static_cast<double>(t.steadyFrames);
        state.counters["alloc_per_frame"] = static_cast<double>(t.allocations) / frames;
        state.counters["alloc_per_frame_no_physics"] = static_cast<double>(outside) / frames;
        state.counters["physics_alloc_per_step"] = perStep;
        state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
        state.counters["max_alloc_in_frame"] = static_cast<double>(t.maxInFrame);
        state.counters["traffic_stops"] = static_cast<double>(t.trafficStops);
        state.counters["moving_cars"] = t.movingCars;
        if (t.steadyFrames == 0) {
            std::fprintf(stderr, "FAIL: level %d had no steady frame to measure\n", level);
            failed = true;
        } else {
            if (framesAllocating > 0) {
                std::fprintf(stderr,
                             "FAIL: level %d: %ld of %ld steady frames allocated more than a quiet physics step does "
                             "(HAULWAY_ALLOC_TRACE=N prints where)\n",
                             level, framesAllocating, t.steadyFrames);
                failed = true;
            }
            if (t.allocations > 0) {
                std::fprintf(stderr, "FAIL: level %d: %ld allocations in %ld steady frames (%.2f per physics step)\n",
                             level, t.allocations, t.steadyFrames, perStep);
                failed = true;
            }
        }
    }
}
BENCHMARK(BM_SteadyFrameAllocations)->Arg(1)->Arg(15)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (const char* n = getenv("HAULWAY_ALLOC_TRACE")) tracesLeft = std::atol(n);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
