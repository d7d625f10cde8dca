#include "app/App.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/BootError.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/ScriptRunner.h"

namespace hw {

namespace {

// Headless without --frames or --script stops after one hour of game frames at the latest, so
// a game that never quits cannot hang a test machine.
constexpr long HeadlessFrameCap = 60L * 60L * 60L;

int RunHeadless(Game& game, const AppOptions& options) {
    if (options.scriptFile) {
        ScriptRunner runner(game, std::cout, std::cerr);
        return runner.RunFile(*options.scriptFile);
    }
    long limit = options.frames ? *options.frames : HeadlessFrameCap;
    long ran = game.RunUntilQuit(limit);
    if (!options.frames && ran == limit)
        game.log().Warn("headless run stopped after " + std::to_string(ran) + " frames without a quit");
    return 0;
}

}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CommandLine::Result parsed = CommandLine::Parse(args);
    if (!parsed.ok()) {
        std::cerr << "haulway: " << parsed.error << "\n\n" << CommandLine::Usage();
        return 2;
    }
    const AppOptions& options = parsed.options;
    if (options.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << "haulway " << HAULWAY_VERSION << "\n";
        return 0;
    }
    if (!options.headless) {
        std::cerr << "haulway: this build has no game window yet; run it with --headless "
                     "(add --script FILE or --frames N)\n";
        return 1;
    }

    try {
        Game game(options);
        if (options.scriptFile) game.CaptureLog(true);
        game.Boot();
        int status = RunHeadless(game, options);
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
