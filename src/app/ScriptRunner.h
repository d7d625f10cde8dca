#pragma once
#include <functional>
#include <ostream>
#include <string>

#include "app/PathResolver.h"
#include "app/ScriptCommandTable.h"
#include "app/ScriptLine.h"
#include "platform/core/Value.h"

namespace hw {

class Game;
class Engine;
class SceneObject;

// Runs a scenario script against a booted game: one command a line, checked for syntax
// before the first line runs. Prints go to `out`; a failing line is reported on `err` with
// its file and line number, and the run stops there.
//
// Adding a command: write its handler with the helpers below and Add it to the table (or
// AddForm it under an existing command, as `expect ads` is), in AddCoreScriptCommands or in a
// function of its own called from the constructor, as AddAdScriptCommands is.
class ScriptRunner {
public:
    ScriptRunner(Game& game, std::ostream& out, std::ostream& err);

    ScriptCommandTable& commands() { return table; }

    // Runs a whole script; 0 when its last line has run, 1 when a line failed or the script
    // has a syntax error. `name` is used in messages.
    int Run(const std::string& script, const std::string& name = "script");
    // Reads and runs a script file.
    int RunFile(const std::string& path);

    // --- For command handlers ---
    Game& game() { return gameRef; }
    Engine& engine();
    PathResolver paths() { return PathResolver(engine()); }
    std::ostream& out() { return outStream; }
    // Runs `n` frames of the fixed 1/60 s step.
    void Frames(long n);
    // Runs one frame in place of the plain step: the window run also pumps its events and
    // draws. Empty headless.
    std::function<void()> frameStep;
    // How `expect cargo` judges a piece that is not a truck's own load (a loose box on a test
    // truck): set by the test build only; without it such a piece fails the line.
    std::function<bool(const SceneObject& truck, const SceneObject& piece)> looseCargoOnBed;
    // A literal, or else the value of a path.
    Value Operand(const ScriptWord& word);
    // A literal number, or throws ScriptError naming `what`.
    double Number(const ScriptWord& word, const char* what);
    // A duration in game seconds: finite, not negative and at most MaxSeconds, or throws
    // ScriptError naming `what`.
    double Seconds(const ScriptWord& word, const char* what);
    // The frames of the fixed step that `seconds` (checked by Seconds) take.
    static long FramesFor(double seconds);

    // The longest a single line may run: a day of game time.
    static constexpr double MaxSeconds = 24.0 * 60 * 60;
    static constexpr long MaxFrames = static_cast<long>(MaxSeconds * 60);

private:
    Game& gameRef;
    std::ostream& outStream;
    std::ostream& errStream;
    ScriptCommandTable table;
};

}  // namespace hw
