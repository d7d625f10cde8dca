#include "app/window/WindowRun.h"

#include <filesystem>
#include <optional>
#include <iostream>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/window/Gallery.h"
#include "app/window/WindowScript.h"
#include "platform/core/SaveLocation.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/FontFinder.h"
#include "platform/desktop/FontMetrics.h"
#include "platform/system/SystemServices.h"

namespace hw {

std::string WindowRun::DisplayProblem() { return DesktopHost::DisplayProblem(); }

UiDrawBuilder::Measure WindowRun::FontMeasure() {
    auto metrics = std::make_shared<FontMetrics>();
    std::string error;
    const std::string path = FontFinder::FindUiFont().path;
    if (path.empty() || !metrics->Load(path, error)) {
        if (path.empty()) error = "no DejaVu Sans font found";
        std::cerr << "haulway: " << error << "; text widths are estimated\n";
        return {};
    }
    return [metrics](std::string_view text, float pixels, bool bold) { return metrics->Width(text, pixels, bold); };
}

int WindowRun::Main(Game& game, const AppOptions& options) {
    DesktopHost host;
    // Attached before the window opens, so it opens at the size the save asks for, or the one
    // the command line asks for this run (the save keeps the player's own choice).
    DisplaySettings& display = game.engine().system.display;
    if (options.windowSize) {
        display.width = options.windowSize->first;
        display.height = options.windowSize->second;
    }
    if (options.fullscreen) display.fullscreen = *options.fullscreen;
    host.Attach(game.engine());
    DesktopHost::Options hostOptions;
    hostOptions.iconPath = (std::filesystem::path(options.assetsDir) / "icons" / "haulway.png").string();
    // The game's own gamepad mappings, then the player's (which win for the same pad).
    std::optional<std::string> configDir;
    if (options.dataDir) configDir = (std::filesystem::path(*options.dataDir) / "config").string();
    hostOptions.controllerMappingFiles = {(std::filesystem::path(options.assetsDir) / "gamecontrollerdb.txt").string(),
                                          (ConfigDirectory(configDir) / "gamecontrollerdb.txt").string()};
    std::string error;
    if (!host.Open(hostOptions, error)) {
        std::cerr << "haulway: " << error << "\n";
        // No display is the system's to fix (2); a broken shader file is the game's fault (1).
        return host.rendererFailed() ? 1 : 2;
    }
    game.log().Info("window: " + host.glDescription());
    if (!host.fontDescription().empty()) game.log().Info("window: UI font " + host.fontDescription());
    for (const std::string& note : host.controllerMappingNotes()) game.log().Info("window: " + note);
    for (const std::string& problem : host.controllerMappingProblems()) game.log().Warn("window: " + problem);
    // The ad networks live with the game's ad manager, which comes and goes with the scenes.
    host.SetAdSource([] {
        DesktopHost::AdNetworks screen;
        if (AdsManager* ads = AdsManager::Instance.Get())
            if (AdServices* services = ads->Services()) {
                screen.main = &services->Main();
                screen.fallback = &services->Fallback();
                screen.banners = services->Main().Simulation().BannersOnScreen();
            }
        return screen;
    });

    int status = 0;
    if (options.autoplay) {
        // The autoplay watched: each of its frames pumps the window's events, runs and shows.
        // At real time, one frame per display frame; with --frames at the fixed step, so the
        // run drives as it does headless, frame for frame.
        const bool counted = options.frames.has_value();
        auto step = [&] {
            if (host.attached() != &game.engine()) host.Attach(game.engine());
            if (!host.PumpEvents()) return false;
            float seconds = host.FrameTime();
            game.Frame(counted ? Game::FrameSeconds : seconds);
            host.Present();
            return true;
        };
        status = Autoplay::Main(game, options, std::cout, std::cerr, step);
    } else if (options.galleryDir) {
        status = Gallery::Run(game, host, *options.galleryDir, std::cout, std::cerr);
    } else if (options.scriptFile) {
        WindowScript script(game, host, std::cout, std::cerr);
        status = script.RunFile(*options.scriptFile);
    } else {
        // A run of counted frames is for tests: the fixed step makes frame N the same each time.
        const bool counted = options.frames.has_value();
        long frame = 0;
        while (!counted || frame < *options.frames) {
            if (host.attached() != &game.engine()) host.Attach(game.engine());
            if (!host.PumpEvents()) break;
            float seconds = host.FrameTime();
            game.Frame(counted ? Game::FrameSeconds : seconds);
            ++frame;
            if (options.screenshotFile && frame == *options.frames) {
                if (!host.SaveScreenshot(*options.screenshotFile, error)) {
                    std::cerr << "haulway: " << error << "\n";
                    status = 1;
                } else {
                    game.log().Info("screenshot of frame " + std::to_string(frame) + " written to " +
                                    *options.screenshotFile);
                }
            }
            host.Present();
            if (game.engine().system.QuitRequested()) break;
        }
    }
    host.Close();
    return status;
}

}  // namespace hw
