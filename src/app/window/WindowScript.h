#pragma once
#include <ostream>
#include <string>

#include "app/ScriptRunner.h"

namespace hw {

class DesktopHost;
class Game;

// A scenario script played in the window: every frame pumps the window's events and draws,
// `click OBJECT` becomes a mouse press and release at the centre of the widget as drawn,
// `key` and `hold` become key presses and releases, `pad` a press on a virtual gamepad, and
// `screenshot FILE` writes the frame on screen. Everything else runs as it does headless.
class WindowScript {
public:
    WindowScript(Game& game, DesktopHost& host, std::ostream& out, std::ostream& err);

    // Reads and runs a script file; 0 when every line passed.
    int RunFile(const std::string& path);
    // Runs a script given as text, named `name` in its messages; 0 when every line passed.
    int Run(const std::string& text, const std::string& name);
    ScriptRunner& runner() { return scriptRunner; }

private:
    void Frame();
    void Click(const ScriptLine& line);
    void Key(const ScriptLine& line);
    void Hold(const ScriptLine& line);
    void Pad(const ScriptLine& line);
    void Screenshot(const ScriptLine& line);
    // `ui still FRAMES`: those frames pass without the UI layer being drawn again; `ui redrawn`:
    // it was drawn again since the last ui line.
    void Shadows(const ScriptLine& line);
    void UiLayer(const ScriptLine& line);

    Game& game;
    DesktopHost& host;
    long seenRedraws = -1;  // the UI layer's drawings at the last ui line
    ScriptRunner scriptRunner;
};

}  // namespace hw
