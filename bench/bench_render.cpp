// The window's frame cost: the busiest level (30) in view at 1280x720 through the real window,
// renderer and UI, at the game's three quality buttons (0, 2, 4), its truck driving on its
// autopilot (its dust or snow, its exhaust, the snowfall in view). Needs a display; made for a
// virtual one with software GL on two cores:
//   taskset -c 0,1 env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy
//       xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_render
// Rows and counters:
// - BM_Floor: what no scene can go below on this display, a cleared window presented with
//   nothing drawn (mean_ms, p95_ms). Runs first: the rows after it carry its figures.
// - BM_LevelFrame/Q: the game's frame at quality Q. mean_ms, p95_ms and p95_ratio (against the
//   16.7 ms of a 60 Hz frame: the budget is met at 1 or less); floor_p95_ms (BM_Floor's) and
//   p95_over_floor_ms (what the scene adds to it); startup_ms (start-up to the first drawn
//   frame); peak_mb and peak_ratio (against 300 MB); cpu_ms (all the process's threads per
//   frame); raster_cpu_ms (the software renderer's rasteriser threads per frame: the
//   pixels' cost, steadier than the wall clock on a busy host); ui_redraws (share of frames the UI layer was drawn
//   again); shadow_still (share of frames the sun's shadow map drew the still world again, not
//   only what moves); ui_cover (share of the window's tiles the UI layer is laid over); puffs (live particles of the
//   truck's effects: they are in view); objects, draw_calls, triangles.
// - BM_LevelFrameUiWhole/Q: the same frames with the UI layer laid over the whole window, not
//   only over the tiles the UI covers: the tiles' gain is its figures against BM_LevelFrame's.
// - BM_LevelFrameUiDirect/Q: the same frames with the UI drawn straight over the 3D every frame,
//   as before the UI layer: the layer's gain is its p95_ms against BM_LevelFrame's.
// - BM_LevelParts/quality:Q/layer:L: where the time goes, each part waited for before the next:
//   ui_ms (layer 1: the UI layer brought up to date where it changed; layer 0: the UI drawn
//   straight over the 3D, as before the layer), scene_ms (the 3D onto the window, with the layer
//   laid over it on the way), swap_ms (the present), each as a mean and a 95th percentile.
// - BM_LevelPasses/Q: the 3D's passes at quality Q, each waited for before the next (clear,
//   shadow, props, terrain, sky, blended, particles, smooth, compose: each's mean in ms).
// BENCH_RENDER_ASSETS=DIR runs it all on another asset folder (other shaders, say), to hold
// against this checkout's: run the two in turn, as the host's load moves between runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "frontend/SelectLevel.h"
#include "gameplay/Manager.h"
#include "platform/core/SceneManager.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/physics/Autopilot.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/system/SystemServices.h"
#include "world/LevelRoute.h"

namespace hw {
namespace {

constexpr int BusiestLevel = 30;
constexpr double FrameTargetMs = 1000.0 / 60.0;
constexpr double PeakTargetMb = 300;

using Clock = std::chrono::steady_clock;

// CPU time of the whole process (the software renderer's threads too), in milliseconds: on a
// busy host it moves far less than the wall clock, so it tells two builds apart where the
// frame times cannot.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time of the software renderer's own threads (its rasteriser, "llvmpipe-N"), in
// milliseconds: what the pixels cost, apart from the game's thread that sets them up.
double RasterCpuMs() {
    double ticks = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("llvmpipe", 0) != 0) continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the name's closing parenthesis: state is the 3rd, utime the 14th.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int i = 3; i < 14 && rest >> field; ++i) {
        }
        double user = 0, system = 0;
        rest >> user >> system;
        ticks += user + system;
    }
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One game in one window for every benchmark of the run, started as the program starts it.
struct Session {
    std::unique_ptr<Game> game;
    DesktopHost host;
    double startupMs = 0;
    std::string error;

    bool Start() {
        auto begin = Clock::now();
        AppOptions options;
        // BENCH_RENDER_ASSETS: another asset folder (its shaders, say) to hold against this one.
        const char* assets = std::getenv("BENCH_RENDER_ASSETS");
        options.assetsDir = assets && *assets ? assets : CommandLine::DefaultAssetsDir();
        options.dataDir = (std::filesystem::temp_directory_path() / "haulway-bench-render").string();
        std::filesystem::remove_all(*options.dataDir);
        game = std::make_unique<Game>(options);
        game->Boot();
        game->engine().system.display.vsync = false;  // measure the frame, not the display's pace
        host.Attach(game->engine());
        if (!host.Open({}, error)) return false;
        Frame();
        startupMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();

        // No ad may cover the level; then into the level through the menu, as --level does.
        if (AdsManager* ads = AdsManager::Instance.Get())
            if (AdServices* s = ads->Services()) s->SetScripted(true);
        SceneManager& scenes = game->engine().scenes();
        scenes.LoadScene("MainMenu");
        Frame();
        if (!SelectLevel::instance) {
            error = "the menu has no level selection";
            return false;
        }
        SelectLevel::instance->CurrentLevel = BusiestLevel;
        game->prefs().SetInt("mode", 2);
        return Restart();
    }

    // The level from its start again, its truck driven along its route by the autopilot: every
    // quality level sees the same frames.
    bool Restart() {
        game->engine().scenes().LoadScene("GamePlay");
        for (int i = 0; i < 120; ++i) Frame();  // settle: the level's start, the camera's first moves
        Engine& e = game->engine();
        SceneObject* truck = e.FindWithTag("Player");
        Autopilot* pilot = truck ? truck->GetComponent<Autopilot>() : nullptr;
        Manager* m = Manager::instance.Get();
        SceneObject* level = m && m->LevelsData ? m->LevelsData->GetChild(BusiestLevel - 1) : nullptr;
        LevelRoute* route = level ? level->GetComponent<LevelRoute>() : nullptr;
        if (!pilot || !route) {
            error = "level " + std::to_string(BusiestLevel) + " has no truck with an autopilot, or no route";
            return false;
        }
        route->ApplyTo(*pilot);
        pilot->SetActive(true);
        for (int i = 0; i < 90; ++i) Frame();  // under way: dust, exhaust
        return true;
    }

    // Live particles of the truck's own effects (spray, exhaust, splash).
    int Puffs() {
        int n = 0;
        if (SceneObject* truck = game->engine().FindWithTag("Player"))
            truck->Visit([&](SceneObject& o) {
                if (auto* ps = o.GetComponent<ParticleSystem>(); ps && ps->worldSpace) n += ps->particleCount();
            });
        return n;
    }

    void Frame() {
        host.PumpEvents();
        game->Frame(Game::FrameSeconds);
        glFinish();  // the frame is only drawn once the software renderer has finished it
        host.Present();
    }

    ~Session() {
        host.Close();
        if (game) game->Shutdown();
    }
};

Session* TheSession(benchmark::State& state) {
    static std::unique_ptr<Session> session;
    static bool tried = false;
    if (!tried) {
        tried = true;
        session = std::make_unique<Session>();
        if (!session->Start()) {
            std::fprintf(stderr, "bench_render: %s\n", session->error.c_str());
            session.reset();
        }
    }
    if (!session) state.SkipWithError("no game window (run under xvfb-run)");
    return session.get();
}

struct FrameTimes {
    double mean = 0, p95 = 0;
};

// BM_Floor's figures, for the rows that follow it.
FrameTimes floorTimes;

FrameTimes Summarise(std::vector<double> ms) {
    FrameTimes t;
    if (ms.empty()) return t;
    std::sort(ms.begin(), ms.end());
    for (double v : ms) t.mean += v;
    t.mean /= static_cast<double>(ms.size());
    t.p95 = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.95))];
    return t;
}

void BM_Floor(benchmark::State& state) {
    Session* s = TheSession(state);
    if (!s) return;
    std::vector<double> ms;
    const double cpuBegin = CpuMs();
    for (auto _ : state) {
        auto begin = Clock::now();
        s->host.PumpEvents();
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        s->host.Present();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    const double cpu = (CpuMs() - cpuBegin) / static_cast<double>(std::max<size_t>(ms.size(), 1));
    FrameTimes t = Summarise(std::move(ms));
    floorTimes = t;
    state.counters["mean_ms"] = t.mean;
    state.counters["p95_ms"] = t.p95;
    state.counters["cpu_ms"] = cpu;
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(240);

// How the UI reaches the window in a row's frames.
enum class UiWay { Tiles, WholeLayer, Direct };

// The game's frames at quality `state.range(0)`, the UI brought to the window `way`.
void LevelFrames(benchmark::State& state, UiWay way) {
    Session* s = TheSession(state);
    if (!s) return;
    const bool layered = way != UiWay::Direct;
    s->host.SetUiLayered(layered);
    s->host.SetUiTiled(way == UiWay::Tiles);
    if (!s->Restart()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    s->game->engine().renderSettings.SetQualityLevel(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) s->Frame();  // the new level's shadow map and targets
    std::vector<double> ms;
    long puffs = 0;
    double cover = 0;
    const long redrawsBefore = s->host.UiRedraws();
    const long stillBefore = s->host.renderer().shadowStillDraws();
    const double cpuBegin = CpuMs(), rasterBegin = RasterCpuMs();
    for (auto _ : state) {
        auto begin = Clock::now();
        s->Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        puffs += s->Puffs();
        cover += s->host.UiCover();
    }
    const double frames = static_cast<double>(std::max<size_t>(ms.size(), 1));
    const double cpu = (CpuMs() - cpuBegin) / frames;
    const double raster = (RasterCpuMs() - rasterBegin) / frames;
    const double redraws = static_cast<double>(s->host.UiRedraws() - redrawsBefore) / frames;
    s->host.SetUiLayered(true);
    s->host.SetUiTiled(true);
    FrameTimes t = Summarise(std::move(ms));
    state.counters["cpu_ms"] = cpu;
    state.counters["raster_cpu_ms"] = raster;
    const GlRenderer::Stats& stats = s->host.renderer().stats();
    state.counters["mean_ms"] = t.mean;
    state.counters["p95_ms"] = t.p95;
    state.counters["p95_ratio"] = t.p95 / FrameTargetMs;
    state.counters["floor_p95_ms"] = floorTimes.p95;
    state.counters["p95_over_floor_ms"] = t.p95 - floorTimes.p95;
    state.counters["startup_ms"] = s->startupMs;
    state.counters["peak_mb"] = PeakMb();
    state.counters["peak_ratio"] = PeakMb() / PeakTargetMb;
    state.counters["ui_redraws"] = redraws;
    state.counters["shadow_still"] = static_cast<double>(s->host.renderer().shadowStillDraws() - stillBefore) / frames;
    state.counters["ui_cover"] = way == UiWay::Tiles ? cover / frames : 1.0;
    state.counters["puffs"] = static_cast<double>(puffs) / frames;
    state.counters["objects"] = stats.objects;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}

void BM_LevelFrame(benchmark::State& state) { LevelFrames(state, UiWay::Tiles); }
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_LevelFrameUiWhole(benchmark::State& state) { LevelFrames(state, UiWay::WholeLayer); }
BENCHMARK(BM_LevelFrameUiWhole)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_LevelFrameUiDirect(benchmark::State& state) { LevelFrames(state, UiWay::Direct); }
BENCHMARK(BM_LevelFrameUiDirect)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_LevelParts(benchmark::State& state) {
    Session* s = TheSession(state);
    if (!s) return;
    s->host.SetUiLayered(state.range(1) != 0);
    if (!s->Restart()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    s->game->engine().renderSettings.SetQualityLevel(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) s->Frame();
    s->host.timeParts = true;
    std::vector<double> scene, ui, swap;
    for (auto _ : state) {
        s->host.PumpEvents();
        s->game->Frame(Game::FrameSeconds);
        scene.push_back(s->host.lastParts().sceneMs);
        ui.push_back(s->host.lastParts().uiMs);
        auto begin = Clock::now();
        s->host.Present();
        glFinish();
        swap.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    s->host.timeParts = false;
    s->host.SetUiLayered(true);
    auto put = [&](const char* name, std::vector<double> v) {
        FrameTimes t = Summarise(std::move(v));
        state.counters[std::string(name) + "_ms"] = t.mean;
        state.counters[std::string(name) + "_p95_ms"] = t.p95;
    };
    put("scene", std::move(scene));
    put("ui", std::move(ui));
    put("swap", std::move(swap));
}
BENCHMARK(BM_LevelParts)
    ->ArgsProduct({{0, 2, 4}, {1, 0}})
    ->ArgNames({"quality", "layer"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

// Where the 3D's time goes at quality Q, pass by pass, each waited for before the next (the
// frames are slower than BM_LevelFrame's; each figure is its pass's own): the sun's shadow map,
// the opaque meshes, the ground, the sky, the see-through surfaces, the particles, the edge
// smoothing and the window's last pass (the 3D stretched over the window, the UI laid over it).
void BM_LevelPasses(benchmark::State& state) {
    Session* s = TheSession(state);
    if (!s) return;
    if (!s->Restart()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    s->game->engine().renderSettings.SetQualityLevel(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) s->Frame();
    GlRenderer& renderer = s->host.renderer();
    renderer.timePasses = true;
    GlRenderer::PassTimes sum;
    const std::pair<const char*, double GlRenderer::PassTimes::*> passes[] = {
        {"clear", &GlRenderer::PassTimes::clear},
        {"shadow", &GlRenderer::PassTimes::shadow},
        {"props", &GlRenderer::PassTimes::props},
        {"terrain", &GlRenderer::PassTimes::terrain},
        {"sky", &GlRenderer::PassTimes::sky},
        {"blended", &GlRenderer::PassTimes::blended},
        {"particles", &GlRenderer::PassTimes::particles},
        {"smooth", &GlRenderer::PassTimes::smooth},
        {"compose", &GlRenderer::PassTimes::compose},
    };
    double frames = 0;
    for (auto _ : state) {
        s->Frame();
        for (const auto& [name, slot] : passes) sum.*slot += renderer.passTimes().*slot;
        ++frames;
    }
    renderer.timePasses = false;
    for (const auto& [name, slot] : passes)
        state.counters[std::string(name) + "_ms"] = sum.*slot / std::max(frames, 1.0);
}
BENCHMARK(BM_LevelPasses)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
}  // namespace hw
