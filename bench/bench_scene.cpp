// Loading the gameplay scene against parsing the same files with the JSON library alone; a
// reload of the gameplay scene on levels 1, 15 and 30; and heap allocations in a steady-state
// gameplay frame on the same levels.
//
// Every benchmark runs in nine rounds, the rounds of all of them shuffled together, so that on a
// loaded machine a figure and its baseline are measured over the same stretch of time and in a
// heap that has seen the same work, not one on a fresh heap and the other minutes later. The
// figure is the median round. Flags given on the command line are read after these and win.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <vector>

#include "app/Game.h"
#include "frontend/SelectLevel.h"
#include "platform/core/SceneCache.h"
#include "platform/core/SceneLoader.h"

#include "HeadlessSave.h"

namespace {
std::atomic<long> allocations{0};
}

// Counts every heap allocation of the program.
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

// A booted game with a level of the gameplay scene running.
struct Running {
    hw::bench::HeadlessSave save{"scene"};
    std::unique_ptr<hw::Game> game;
    explicit Running(int level = 1) {
        game = std::make_unique<hw::Game>(save.Options());
        game->Boot();
        hw::Engine& e = game->engine();
        e.scenes().LoadScene("MainMenu");
        game->Frame();
        hw::SelectLevel::instance->CurrentLevel = level;
        e.scenes().LoadScene("GamePlay");
        for (int i = 0; i < 120; ++i) game->Frame();
    }
};

std::vector<std::filesystem::path> GameplayFiles(bool everyLevel) {
    std::filesystem::path root = HAULWAY_SOURCE_ASSETS;
    std::vector<std::filesystem::path> files{root / "scenes/gameplay.json"};
    if (!everyLevel) {
        files.push_back(root / "levels/level_01.json");
        return files;
    }
    for (auto& f : std::filesystem::directory_iterator(root / "levels")) files.push_back(f.path());
    return files;
}

void ParseFiles(benchmark::State& state, const std::vector<std::filesystem::path>& files) {
    for (auto _ : state)
        for (auto& f : files) benchmark::DoNotOptimize(nlohmann::json::parse(ReadText(f)));
}

// The JSON library alone, reading and parsing what a first start of level 1 reads: the
// gameplay scene and level 1's file.
void BM_ParseGameplayJson(benchmark::State& state) { ParseFiles(state, GameplayFiles(false)); }
BENCHMARK(BM_ParseGameplayJson)->Unit(benchmark::kMillisecond);

// The same two files and the template of the truck a first start drives (the first one).
void BM_ParseGameplayJsonWithTruck(benchmark::State& state) {
    auto files = GameplayFiles(false);
    files.push_back(std::filesystem::path(HAULWAY_SOURCE_ASSETS) / "templates/Truck0.json");
    ParseFiles(state, files);
}
BENCHMARK(BM_ParseGameplayJsonWithTruck)->Unit(benchmark::kMillisecond);

// The child of `holder` (a root of `scene`) at `index` with its content built, or nullptr.
hw::SceneObject* Built(const hw::Scene& scene, const char* holder, int index) {
    for (const auto& r : scene.Roots())
        if (r->name == holder) {
            hw::SceneObject* child = r->GetChild(index);
            return child && child->EnsureContent() ? child : nullptr;
        }
    return nullptr;
}

// The first load of the gameplay scene in a run, as the game does it for level 1: the scene
// file read, parsed and built, then level 1's file read, parsed and built into its object (as
// when it first becomes active); with `truck`, the first truck too, built from its template.
// What is built is thrown away with the cache at the end of each round, as the parse's
// document is.
void LoadGameplayScene(benchmark::State& state, bool truck) {
    Running run;
    hw::Engine& e = run.game->engine();
    for (auto _ : state) {
        hw::SceneCache cache(e.types, e.assets);
        auto scene = cache.Load("scenes/gameplay.json", nullptr);
        if (!Built(*scene, "LevelsData", 0) || (truck && !Built(*scene, "PlayerCars", 0))) {
            state.SkipWithError("level 1 or the first truck of the gameplay scene cannot be built");
            return;
        }
        benchmark::DoNotOptimize(scene);
    }
}

// Against BM_ParseGameplayJson: the same two files.
void BM_LoadGameplayScene(benchmark::State& state) { LoadGameplayScene(state, false); }
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

// Against BM_ParseGameplayJsonWithTruck: the same two files and the truck's template.
void BM_LoadGameplaySceneWithTruck(benchmark::State& state) { LoadGameplayScene(state, true); }
BENCHMARK(BM_LoadGameplaySceneWithTruck)->Unit(benchmark::kMillisecond);

// The same for the scene file with all 30 level files (what --check-levels reads), against
// the loader building every object of them.
void BM_ParseGameplayJsonEveryLevel(benchmark::State& state) { ParseFiles(state, GameplayFiles(true)); }
BENCHMARK(BM_ParseGameplayJsonEveryLevel)->Unit(benchmark::kMillisecond);

void BM_LoadGameplaySceneEveryLevel(benchmark::State& state) {
    Running run;
    hw::Engine& e = run.game->engine();
    hw::SceneLoader loader(e.types, e.assets);
    for (auto _ : state) benchmark::DoNotOptimize(loader.LoadScene("scenes/gameplay.json"));
}
BENCHMARK(BM_LoadGameplaySceneEveryLevel)->Unit(benchmark::kMillisecond);

// A reload as the game does it (restart, next level): old scene torn down, new one read,
// woken and started, on the level given as the argument.
void BM_ReloadGameplayScene(benchmark::State& state) {
    Running run(static_cast<int>(state.range(0)));
    hw::Engine& e = run.game->engine();
    for (auto _ : state) {
        e.scenes().LoadScene("GamePlay");
        run.game->Frame();
    }
}
BENCHMARK(BM_ReloadGameplayScene)->Arg(1)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

// Heap allocations per frame once the level given as the argument runs (reported as a
// counter; the target is 0).
void BM_SteadyFrameAllocations(benchmark::State& state) {
    Running run(static_cast<int>(state.range(0)));
    long frames = 0;
    long before = allocations.load();
    for (auto _ : state) {
        run.game->Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations)->Arg(1)->Arg(15)->Arg(30);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions);
    args.push_back(interleaved);
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
