// The save store's costs on the frame: a cached read, and the end-of-frame commit that makes
// a frame's writes durable (WAL + synchronous=FULL, so one fsync per committed frame). The
// commit budget is 1 ms at the 99th percentile; over it, commits belong on a writer thread.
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
        store->Flush();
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

// Times each EndFrame on its own so the counters give the per-commit distribution; the
// benchmark's own time is the mean.
void CommitFrames(benchmark::State& state, int writesPerFrame) {
    ScratchSave save;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        for (int w = 0; w < writesPerFrame; ++w) save.store->SetInt("Level" + std::to_string(w), ++value);
        auto start = std::chrono::steady_clock::now();
        save.store->EndFrame();
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["p99_of_budget"] = at(0.99) / 1000.0;   // the 1 ms frame budget for commits
}

void BM_EndFrameCommitOneWrite(benchmark::State& state) { CommitFrames(state, 1); }
BENCHMARK(BM_EndFrameCommitOneWrite)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_EndFrameCommitTenWrites(benchmark::State& state) { CommitFrames(state, 10); }
BENCHMARK(BM_EndFrameCommitTenWrites)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Start-up: the check of the whole file and the backup taken after it.
void BM_OpenCheckAndBackUp(benchmark::State& state) {
    ScratchSave save;
    const std::string path = save.store->Path();
    save.store.reset();
    for (auto _ : state) benchmark::DoNotOptimize(hw::SqlitePrefsStore::Open(path, save.log));
}
BENCHMARK(BM_OpenCheckAndBackUp)->Unit(benchmark::kMillisecond);

}  // namespace
