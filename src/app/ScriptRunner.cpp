/*
 * Executes a scenario script in two passes over the same lines. Run splits the text, looks each
 * line up in the command table and checks its argument count, then calls the handlers in order and
 * stops at the first failure. Handlers receive the runner itself and call back into its helpers to
 * reach the engine, read operands and advance frames. Their errors travel as exceptions up to Run,
 * which prints them and returns 1.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <sstream>

#include "app/AdScriptCommands.h"
#include "app/MenuScriptCommands.h"
#include "app/BootError.h"
#include "app/CoreScriptCommands.h"
#include "app/Game.h"
#include "app/PhysicsScriptCommands.h"
#include "app/ScriptError.h"
#include "app/ScriptValue.h"
#include "platform/core/Engine.h"
#include "platform/core/InputFile.h"
#include "platform/core/LoadContext.h"

namespace hw {

// The game and both streams are kept by reference, so they must outlive the runner.
ScriptRunner::ScriptRunner(Game& game, std::ostream& out, std::ostream& err)
    : gameRef(game), outStream(out), errStream(err) {
    AddCoreScriptCommands(table);
    AddAdScriptCommands(table);
    AddMenuScriptCommands(table);
    AddPhysicsScriptCommands(table);
}

Engine& ScriptRunner::engine() {
    if (!gameRef.IsRunning()) throw ScriptError("the game is not running");
    return gameRef.engine();
}

void ScriptRunner::Frames(long n) {
    // An installed step advances the game by itself, so the engine must not be stepped here as
    // well.
    if (frameStep) {
        for (long i = 0; i < n; ++i) frameStep();
        return;
    }
    Engine& e = engine();
    for (long i = 0; i < n; ++i) e.Frame(Game::FrameSeconds);
}

Value ScriptRunner::Operand(const ScriptWord& word) {
    // Literals win, so an unquoted `null` or `5` is never looked up as a path. Only the path
    // branch needs a running game.
    if (auto literal = ScriptValue::Literal(word)) return *literal;
    return paths().Read(word.text);
}

double ScriptRunner::Number(const ScriptWord& word, const char* what) {
    auto v = ScriptValue::Literal(word);
    if (!v || !v->IsNumber()) throw ScriptError(std::string(what) + " must be a number, got '" + word.text + "'");
    return v->Number();
}

double ScriptRunner::Seconds(const ScriptWord& word, const char* what) {
    double s = Number(word, what);
    // Checked first because a literal such as 1e400 reads as infinity, which would otherwise be
    // reported as longer than a day.
    if (!std::isfinite(s)) throw ScriptError(std::string(what) + " must be a finite number, got '" + word.text + "'");
    if (s < 0) throw ScriptError(std::string(what) + " cannot be negative, got '" + word.text + "'");
    if (s > MaxSeconds)
        throw ScriptError(std::string(what) + " is at most a day of game time (86400), got '" + word.text + "'");
    return s;
}

// Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s (0.6 of a frame) gives 1 and 0.005 s
// (0.3 of a frame) gives none.
long ScriptRunner::FramesFor(double seconds) { return std::lround(seconds / Game::FrameSeconds); }

int ScriptRunner::RunFile(const std::string& path) {
    std::string text;
    if (std::string why = InputFile::Read(path, InputFile::MaxScriptBytes, text); !why.empty()) {
        errStream << "haulway: cannot read the script " << path << ": it " << why << "\n";
        return 1;
    }
    return Run(text, path);
}

int ScriptRunner::Run(const std::string& script, const std::string& name) {
    std::vector<ScriptLine> lines;
    try {
        lines = ScriptLine::SplitScript(script);
    } catch (const ScriptError& e) {
        errStream << name << ": syntax error at " << e.what() << "\n";
        return 1;
    }
    // Every line is checked before the first one runs: a typo at the end must not cost a
    // whole run to find.
    for (const ScriptLine& line : lines) {
        const ScriptCommand* cmd = table.Resolve(line);
        std::string problem;
        if (!cmd) {
            std::string known;
            for (const auto& w : table.Words()) known += (known.empty() ? "" : ", ") + w;
            problem = "unknown command '" + line.command() + "' (commands: " + known + ")";
        } else if (line.argCount() < cmd->minArgs || line.argCount() > cmd->maxArgs) {
            problem = "wrong number of arguments, expected: " + cmd->usage;
            std::string forms;
            // The other forms are listed only when the line resolved to the base command; a line
            // that matched a form gets that form's usage alone.
            if (cmd == table.Find(line.command()))
                for (const auto& w : table.FormWords(line.command()))
                    forms += " | " + line.command() + " " + w + " ...";
            problem += forms;
        }
        if (!problem.empty()) {
            errStream << name << ":" << line.number << ": syntax error: " << problem << "\n    " << line.text << "\n";
            return 1;
        }
    }

    gameRef.strictCalls = true;
    if (gameRef.IsRunning()) gameRef.engine().strictCalls = true;
    for (const ScriptLine& line : lines) {
        std::string failure;
        try {
            // The first pass returned on any line that does not resolve, so the pointer is used
            // without a check.
            table.Resolve(line)->run(*this, line);
        } catch (const ScriptError& e) {
            failure = e.what();
        } catch (const BootError& e) {
            failure = std::string("the game did not start again: ") + e.what();
        } catch (const std::exception& e) {
            // A wrong call name inside the game (strict calls), a broken scene, and the like.
            failure = e.what();
        }
        if (!failure.empty()) {
            errStream << name << ":" << line.number << ": failed: " << line.text << "\n";
            std::istringstream detail(failure);
            for (std::string l; std::getline(detail, l);) errStream << "    " << l << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace hw
