// Loading the gameplay scene against parsing the same files with the JSON library alone; a
// reload of the gameplay scene; and heap allocations in a steady-state gameplay frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "app/Game.h"
#include "frontend/SelectLevel.h"
#include "platform/core/SceneLoader.h"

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
    std::string dataDir;
    std::unique_ptr<hw::Game> game;
    explicit Running(int level = 1) {
        char tmpl[] = "/tmp/haulway-bench-XXXXXX";
        dataDir = mkdtemp(tmpl);
        hw::AppOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        options.assetsDir = HAULWAY_SOURCE_ASSETS;
        game = std::make_unique<hw::Game>(options);
        game->Boot();
        hw::Engine& e = game->engine();
        e.scenes().LoadScene("MainMenu");
        game->Frame();
        hw::SelectLevel::instance->CurrentLevel = level;
        e.scenes().LoadScene("GamePlay");
        for (int i = 0; i < 120; ++i) game->Frame();
    }
    ~Running() {
        game.reset();
        std::filesystem::remove_all(dataDir);
    }
};

// The JSON library alone, reading and parsing the scene file and every level file it includes.
void BM_ParseGameplayJson(benchmark::State& state) {
    std::filesystem::path root = HAULWAY_SOURCE_ASSETS;
    std::vector<std::filesystem::path> files{root / "scenes/gameplay.json"};
    for (auto& f : std::filesystem::directory_iterator(root / "levels")) files.push_back(f.path());
    for (auto _ : state)
        for (auto& f : files) benchmark::DoNotOptimize(nlohmann::json::parse(ReadText(f)));
}
BENCHMARK(BM_ParseGameplayJson)->Unit(benchmark::kMillisecond);

// The scene loader: reading the files, building every object and component, resolving ids.
void BM_LoadGameplayScene(benchmark::State& state) {
    Running run;
    hw::Engine& e = run.game->engine();
    hw::SceneLoader loader(e.types, e.assets);
    for (auto _ : state) benchmark::DoNotOptimize(loader.LoadScene("scenes/gameplay.json"));
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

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
