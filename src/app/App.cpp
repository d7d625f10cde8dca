#include "app/App.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/AssetLocation.h"
#include "app/Autoplay.h"
#include "app/BootError.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/LayoutCheck.h"
#include "app/LevelCheck.h"
#include "app/ScriptRunner.h"
#include "app/StateHash.h"
#include "facts/LevelFacts.h"
#include "facts/SaveKeys.h"
#include "frontend/SelectLevel.h"
#include "platform/core/SceneManager.h"

namespace hw {

namespace {

// Headless without --frames or --script stops after one hour of game frames at the latest, so
// a game that never quits cannot hang a test machine.
constexpr long HeadlessFrameCap = 60L * 60L * 60L;

// --level: the menu's hand-over, as a player's choice of level makes it. The menu's level
// selection keeps the number and the mode through the load of the gameplay scene.
void StartInLevel(Game& game, int level) {
    SceneManager& scenes = game.engine().scenes();
    auto loadNow = [&](const char* name) {
        scenes.lastError.clear();
        if (!scenes.LoadScene(name))
            throw BootError(std::string("--level: no scene '") + name + "' in the scene table");
        game.Frame();  // a load takes effect at the start of the next frame
        if (!scenes.lastError.empty())
            throw BootError(std::string("--level: the scene ") + name + " did not load: " + scenes.lastError);
    };
    loadNow("MainMenu");
    if (!SelectLevel::instance)
        throw BootError("--level: the menu scene has no level selection (SelectLevel) to choose level " +
                        std::to_string(level) + " with");
    SelectLevel::instance->CurrentLevel = level;
    game.prefs().SetInt(SaveKeys::Mode, LevelFacts::Mode(level));
    game.log().Info("--level: starting level " + std::to_string(level));
    loadNow("GamePlay");
}

int RunHeadless(Game& game, const AppOptions& options, const ScriptExtension* scripts) {
    if (options.scriptFile) {
        ScriptRunner runner(game, std::cout, std::cerr);
        if (scripts && scripts->extend) scripts->extend(runner);
        return runner.RunFile(*options.scriptFile);
    }
    long limit = options.frames ? *options.frames : HeadlessFrameCap;
    long ran = game.RunUntilQuit(limit);
    if (!options.frames && ran == limit)
        game.log().Warn("headless run stopped after " + std::to_string(ran) + " frames without a quit");
    return 0;
}

}  // namespace

int RunApp(int argc, char** argv, const WindowEntry* window, const ScriptExtension* scripts) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CommandLine::Result parsed = CommandLine::Parse(args);
    if (!parsed.ok()) {
        // One line, as desktop programs answer a mistyped flag; the whole text is one flag away.
        std::cerr << "haulway: " << parsed.error << "\nTry 'haulway --help' for the options.\n";
        return 2;
    }
    AppOptions options = parsed.options;
    const AssetLocation assets = AssetLocation::Find(
        options.assetsDir, AssetLocation::ProgramPath(argc > 0 ? argv[0] : nullptr), CommandLine::DefaultAssetsDir());
    options.assetsDir = assets.dir;
    options.assetsSource = assets.source;
    // A file-size limit (ulimit -f) makes writes past it fail like a full disk, which the save
    // reports and survives, instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    if (options.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << "haulway " << HAULWAY_VERSION << "\n"
                  << "assets: " << options.assetsDir << " (" << options.assetsSource << ")\n";
        return 0;
    }
    if (options.checkLevels) return LevelCheck::Main(options.assetsDir, std::cout);
    if (options.checkLayout)
        return LayoutCheck::Main(options.assetsDir,
                                 window && window->fontMeasure ? window->fontMeasure() : UiDrawBuilder::Measure{},
                                 std::cout);
    if (!options.headless) {
        if (!window) {
            std::cerr << "haulway: this build has no game window; run it with --headless "
                         "(add --script FILE or --frames N)\n";
            return 1;
        }
        // Before the game boots: a machine without a display learns so at once.
        if (std::string problem = window->displayProblem(); !problem.empty()) {
            std::cerr << "haulway: " << problem << "\n";
            return 2;
        }
    }

    try {
        // The gallery's tour starts as a new player's first start, every time.
        if (options.galleryDir && options.dataDir) std::filesystem::remove_all(*options.dataDir);
        Game game(options);
        if (options.scriptFile) game.CaptureLog(true);
        game.Boot();
        // Settings at fault cost only their own keys; whoever started the game hears of them.
        for (const std::string& problem : game.SettingsProblems()) std::cerr << "haulway: " << problem << "\n";
        if (options.level) StartInLevel(game, *options.level);
        // Without --headless the autoplay plays in the window, where it can be watched.
        int status = !options.headless  ? window->run(game, options)
                     : options.autoplay ? Autoplay::Main(game, options, std::cout, std::cerr)
                                        : RunHeadless(game, options, scripts);
        if (options.stateHash)
            std::cout << "state hash "
                      << (game.IsRunning() ? StateHash::Text(game.engine()) : "none (the game is not running)") << "\n";
        game.Shutdown();
        return status;
    } catch (const BootError& e) {
        std::cerr << "haulway: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // The save is flushed by the game's destructor on the way here.
        std::cerr << "haulway: stopped by an internal error: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace hw
