#pragma once

#include <string>

#include "platform/ui/UiDrawBuilder.h"

namespace hw {

class Game;
class ScriptRunner;
struct AppOptions;

// The window build's way in, given by the program that links the desktop backend; without
// it the program runs headless only.
struct WindowEntry {
    std::string (*displayProblem)() = nullptr;                    // why no window can open here, or empty
    int (*run)(Game& game, const AppOptions& options) = nullptr;  // plays the booted game in a window
    UiDrawBuilder::Measure (*fontMeasure)() = nullptr;            // text widths in the window's font, if it can be read
};

// What a build adds to the scenario language of its headless scripts, given by its program:
// the test build's commands for its test-only components. The game itself adds nothing.
struct ScriptExtension {
    void (*extend)(ScriptRunner& runner) = nullptr;
};

// Runs the program with its command line; returns the process exit status.
int RunApp(int argc, char** argv, const WindowEntry* window = nullptr, const ScriptExtension* scripts = nullptr);

}  // namespace hw
