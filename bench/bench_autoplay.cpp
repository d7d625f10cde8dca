// The whole game played through once by autopilot, headless and in-process, from the first
// start to the last level: the age gate, the store, level selection, every level driven by
// its route, every ad closed.
//
// - Autoplay_AllLevels: one run of levels 1 to 30 on a fresh save. Reports the wall time,
//   the simulated seconds per wall second (target >= 600 on one core: taskset -c 0), the same
//   per second of the process's own processor time (what other work on a shared core cannot
//   slow down), the peak resident memory of the process (target <= 150 MB), with the levels
//   passed, and the frame-thread cost of each save (p99 and maximum against the 1 ms budget;
//   target <= 0.1).
//
// HAULWAY_AUTOPLAY_LEVELS=A-B plays another range; HAULWAY_AUTOPLAY_ASSETS another asset
// folder. Each level's report line goes to stderr.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/RoutedPrefsStore.h"
#include "platform/core/SqlitePrefsStore.h"

#include "HeadlessSave.h"

namespace {

using namespace hw;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Processor time of the whole process (all its threads), in seconds.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_Autoplay_AllLevels(benchmark::State& state) {
    int first = 1, last = 30;
    if (const char* range = getenv("HAULWAY_AUTOPLAY_LEVELS")) {
        auto parsed = CommandLine::Parse({"--autoplay", "--levels", range});
        if (!parsed.ok() || !parsed.options.autoplayLevels) {
            state.SkipWithError(("HAULWAY_AUTOPLAY_LEVELS: " + parsed.error).c_str());
            return;
        }
        first = parsed.options.autoplayLevels->first;
        last = parsed.options.autoplayLevels->second;
    }
    for (auto _ : state) {
        bench::HeadlessSave save("autoplay");
        if (!save.Ok()) {
            state.SkipWithError("no scratch save folder");
            return;
        }
        const AppOptions options = save.Options(getenv("HAULWAY_AUTOPLAY_ASSETS"));

        auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessSeconds();
        double simulated = 0;
        int passed = 0, asked = 0;
        std::vector<double> saves;  // frame-thread microseconds of each save handed to the writer
        {
            Game game(options);
            game.Boot();
            // The progress store behind the one that keeps the player's settings apart.
            PrefsStore* progress = &game.prefs();
            if (auto* routed = dynamic_cast<RoutedPrefsStore*>(progress)) progress = &routed->progress();
            if (auto* store = dynamic_cast<SqlitePrefsStore*>(progress)) store->TimeHandOvers(&saves);
            Autoplay::Options o;
            o.first = first;
            o.last = last;
            o.lines = &std::cerr;
            Autoplay autoplay(game, o);
            AutoplayReport report = autoplay.Run();
            std::cerr << report.Summary() << "\n";
            simulated = autoplay.SimulatedSeconds();
            for (const auto& l : report.levels)
                if (!l.leadIn) {
                    ++asked;
                    passed += report.Passed(l);
                }
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double cpu = ProcessSeconds() - cpuStart;
        state.SetIterationTime(wall);
        state.counters["wall_s"] = wall;
        state.counters["simulated_s"] = simulated;
        state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
        state.counters["sim_per_cpu"] = cpu > 0 ? simulated / cpu : 0;
        state.counters["peak_rss_mb"] = PeakRssMb();
        state.counters["levels_passed"] = passed;
        state.counters["levels_asked"] = asked;
        // The frame-thread cost of a save against the 1 ms a frame may give it.
        if (!saves.empty()) {
            std::sort(saves.begin(), saves.end());
            const double p99 = saves[std::min(saves.size() - 1, saves.size() * 99 / 100)];
            state.counters["saves"] = static_cast<double>(saves.size());
            state.counters["save_median_us"] = saves[saves.size() / 2];
            state.counters["save_p99_us"] = p99;
            state.counters["save_max_us"] = saves.back();
            state.counters["save_p99_of_1ms"] = p99 / 1000.0;
            state.counters["save_max_of_1ms"] = saves.back() / 1000.0;
        }
    }
}
BENCHMARK(BM_Autoplay_AllLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
