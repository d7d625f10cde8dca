#pragma once
#include <string>

#include "platform/ui/UiDrawBuilder.h"

namespace hw {

class Game;
struct AppOptions;

// The game in its desktop window: the player's loop at the measured frame time, the
// --frames/--screenshot run, the autoplay driving where the player watches it, and scenario
// scripts whose clicks and keys travel the real input path as window events.
class WindowRun {
public:
    // Why no window can open here (no display), or empty; touches no display.
    static std::string DisplayProblem();
    // Opens the window on the booted game and plays until it quits, the window closes or the
    // autoplay ends; the exit status (2 when no window could open).
    static int Main(Game& game, const AppOptions& options);
    // Text widths in the window's UI font, read without opening a window; empty when the font
    // cannot be read (the layout check then estimates).
    static UiDrawBuilder::Measure FontMeasure();
};

}  // namespace hw
