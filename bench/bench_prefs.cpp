// The save store's costs on the frame: a cached read, and the end-of-frame hand-over of a frame's
// writes to the writer thread (target: p99 and maximum at most 0.1 of the 1 ms budget); and, for
// comparison, how long the writer takes to make a frame durable (WAL + synchronous=FULL).
#include "platform/core/SqlitePrefsStore.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

// A scratch save with roughly the key count of a played-through game.
class ScratchSave {
public:
    ScratchSave() {
        std::string pattern = (std::filesystem::temp_directory_path() / "haulway-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        store = hw::SqlitePrefsStore::Open(folder + "/prefs.db", log);
        for (int i = 0; i < 40; ++i) store->SetInt("Level" + std::to_string(i), i);
        store->SetInt("TotalCash", 100);
        store->SetString("alltrucks", "true");
        store->WaitUntilSaved();
    }
    ~ScratchSave() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    hw::Log log;
    std::string folder;
    std::unique_ptr<hw::SqlitePrefsStore> store;
};

void BM_CachedGetInt(benchmark::State& state) {
    ScratchSave save;
    std::string_view key = "TotalCash";
    for (auto _ : state) {
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(save.store->GetInt(key, 0));
    }
}
BENCHMARK(BM_CachedGetInt);

void BM_CachedGetIntAbsentKey(benchmark::State& state) {
    ScratchSave save;
    std::string_view key = "isConsentYes";
    for (auto _ : state) {
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(save.store->GetInt(key, 0));
    }
}
BENCHMARK(BM_CachedGetIntAbsentKey);

// Times each EndFrame on its own so the counters give the per-frame distribution; the
// benchmark's own time is the mean. With `durable`, each frame also waits for the writer's
// commit (what the frame would cost if it waited on the disk).
void CommitFrames(benchmark::State& state, int writesPerFrame, bool durable) {
    ScratchSave save;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        for (int w = 0; w < writesPerFrame; ++w) save.store->SetInt("Level" + std::to_string(w), ++value);
        auto start = std::chrono::steady_clock::now();
        save.store->EndFrame();
        if (durable) save.store->WaitUntilSaved();
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
        // A frame of the game lasts 16.7 ms; give the writer time to keep up as it would have.
        if (!durable && value % (writesPerFrame * 50) == 0) save.store->WaitUntilSaved();
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["p99_of_budget"] = at(0.99) / 1000.0;  // the 1 ms frame budget for saves
    state.counters["max_of_budget"] = micros.back() / 1000.0;
}

void BM_EndFrameHandOverOneWrite(benchmark::State& state) { CommitFrames(state, 1, false); }
BENCHMARK(BM_EndFrameHandOverOneWrite)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_EndFrameHandOverTenWrites(benchmark::State& state) { CommitFrames(state, 10, false); }
BENCHMARK(BM_EndFrameHandOverTenWrites)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The baseline: the same frames if the frame waited for the commit.
void BM_EndFrameDurableOneWrite(benchmark::State& state) { CommitFrames(state, 1, true); }
BENCHMARK(BM_EndFrameDurableOneWrite)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Start-up: the check of the whole file and the backup taken after it.
void BM_OpenCheckAndBackUp(benchmark::State& state) {
    ScratchSave save;
    const std::string path = save.store->Path();
    save.store.reset();
    for (auto _ : state) benchmark::DoNotOptimize(hw::SqlitePrefsStore::Open(path, save.log));
}
BENCHMARK(BM_OpenCheckAndBackUp)->Unit(benchmark::kMillisecond);

}  // namespace
