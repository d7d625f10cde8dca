#include "app/window/WindowScript.h"

#include <algorithm>
#include <cmath>

#include "app/Game.h"
#include "app/ScriptError.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiHitTester.h"
#include "platform/ui/UiLayout.h"

namespace hw {

WindowScript::WindowScript(Game& g, DesktopHost& h, std::ostream& out, std::ostream& err)
    : game(g), host(h), scriptRunner(g, out, err) {
    scriptRunner.frameStep = [this] { Frame(); };
    ScriptCommandTable& table = scriptRunner.commands();
    table.Replace("click", {"click OBJECT", 1, 1, [this](ScriptRunner&, const ScriptLine& l) { Click(l); }});
    table.Replace("key", {"key NAME", 1, 1, [this](ScriptRunner&, const ScriptLine& l) { Key(l); }});
    table.Replace("hold", {"hold KEY SECONDS", 2, 2, [this](ScriptRunner&, const ScriptLine& l) { Hold(l); }});
    table.Replace("pad", {"pad BUTTON", 1, 1, [this](ScriptRunner&, const ScriptLine& l) { Pad(l); }});
    table.Replace("restart", {"restart", 0, 0, [this](ScriptRunner&, const ScriptLine&) {
                                  // The window lets go of the old engine while it still exists.
                                  host.Detach();
                                  game.Restart();
                                  host.Attach(game.engine());
                              }});
    table.Replace("screenshot",
                  {"screenshot FILE", 1, 1, [this](ScriptRunner&, const ScriptLine& l) { Screenshot(l); }});
    table.Add("ui", {"ui still FRAMES | ui redrawn | ui composite", 1, 2,
                     [this](ScriptRunner&, const ScriptLine& l) { UiLayer(l); }});
    table.Add("shadows", {"shadows kept", 1, 1, [this](ScriptRunner&, const ScriptLine& l) { Shadows(l); }});
}

void WindowScript::Shadows(const ScriptLine& line) {
    // The frame with the sun's shadow map as the renderer keeps it (the still world drawn some
    // frames ago, what moves drawn over it) must be the frame a freshly drawn map gives.
    if (line.arg(0).text != "kept") throw ScriptError("shadows takes kept, got '" + line.arg(0).text + "'");
    if (std::string differs = host.CompareShadowCache(); !differs.empty())
        throw ScriptError("the kept shadow map is not the freshly drawn one: " + differs);
    host.Present();
}

void WindowScript::UiLayer(const ScriptLine& line) {
    const std::string& how = line.arg(0).text;
    const long before = host.UiRedraws();
    if (how == "still") {
        if (line.argCount() != 2) throw ScriptError("ui still takes the frames to watch");
        const double frames = scriptRunner.Number(line.arg(1), "the frames to watch");
        if (!(frames >= 1)) throw ScriptError("ui still watches one frame or more");
        scriptRunner.Frames(static_cast<long>(frames));
        if (long drawn = host.UiRedraws() - before; drawn > 0)
            throw ScriptError("the UI layer was drawn " + std::to_string(drawn) + " times in " + line.arg(1).text +
                              " frames in which nothing on it changed");
    } else if (how == "redrawn") {
        if (line.argCount() != 1) throw ScriptError("ui redrawn takes nothing more");
        if (before == seenRedraws)
            throw ScriptError("the UI layer was not drawn again since the last ui line, though it changed");
    } else if (how == "composite") {
        // The frame as the layer brings it, changed parts only, over the UI's tiles only, must
        // be the frame a whole fresh layer over the whole window gives.
        if (line.argCount() != 1) throw ScriptError("ui composite takes nothing more");
        if (std::string differs = host.CompareUiComposite(); !differs.empty())
            throw ScriptError("the UI laid over its tiles is not the whole layer laid over the window: " + differs);
        host.Present();
    } else {
        throw ScriptError("ui takes still FRAMES, redrawn or composite, got '" + how + "'");
    }
    seenRedraws = host.UiRedraws();
}

int WindowScript::RunFile(const std::string& path) {
    game.CaptureLog(true);
    return scriptRunner.RunFile(path);
}

int WindowScript::Run(const std::string& text, const std::string& name) {
    game.CaptureLog(true);
    return scriptRunner.Run(text, name);
}

void WindowScript::Frame() {
    if (!game.IsRunning()) throw ScriptError("the game is not running");
    if (host.attached() != &game.engine()) host.Attach(game.engine());
    if (!host.PumpEvents()) throw ScriptError("the game window was closed");
    // The fixed step, as headless: a script's waits mean the same in both.
    game.Frame(Game::FrameSeconds);
    host.Present();
}

void WindowScript::Click(const ScriptLine& line) {
    const std::string& path = line.arg(0).text;
    SceneObject* o = scriptRunner.paths().FindObject(path);
    if (!o) throw ScriptError("no object '" + path + "'");
    Button* button = o->GetComponent<Button>();
    if (!button) throw ScriptError("object '" + path + "' has no Button");
    Engine& e = game.engine();
    UiHitTester hits;
    hits.layout.screenSize = host.WindowSize();
    // Where the button shows: the graphic on its object (a button's own rect is only its
    // default); the button itself when it has none.
    std::optional<UiDrawItem> drawn, own;
    for (const UiDrawItem& item : hits.layout.DrawList(e)) {
        if (item.widget == button)
            own = item;
        else if (item.widget->gameObject() == o && item.widget->raycastTarget && !drawn)
            drawn = item;
    }
    if (!drawn) drawn = own;
    if (!drawn)
        throw ScriptError("'" + path +
                          "' is not on screen (it or a parent is inactive, or it is under no active canvas)");
    // The centre as drawn, in window pixels: the UI counts from the bottom, the window from the top.
    float scale = drawn->scale;
    Vec2 ui = drawn->rect.center() * scale;
    UiHit hit = hits.Pick(e, ui);
    if (hit.widget && hit.control != button && hit.widget != button)
        throw ScriptError("'" + path + "' is covered at its centre by " + hit.widget->gameObject()->Path() +
                          ": a player's click would land there");
    host.PushClick({ui.x, hits.layout.screenSize.y - ui.y});
    scriptRunner.Frames(1);
}

void WindowScript::Key(const ScriptLine& line) {
    const std::string& key = line.arg(0).text;
    if (!host.PushKey(key, true)) throw ScriptError("no key on the keyboard is called '" + key + "'");
    scriptRunner.Frames(1);
    host.PushKey(key, false);  // seen by the next frame, as a player's release would be
}

void WindowScript::Pad(const ScriptLine& line) {
    const std::string& button = line.arg(0).text;
    std::string error;
    if (!host.HasVirtualPad()) {
        // Plugged in first, with nothing pressed, so the game has opened it when the press comes.
        if (!host.PushPadButton(button, false, error)) throw ScriptError(error);
        scriptRunner.Frames(2);
    }
    if (!host.PushPadButton(button, true, error)) throw ScriptError(error);
    scriptRunner.Frames(1);
    if (!host.PushPadButton(button, false, error)) throw ScriptError(error);
    // A virtual pad reports states, not events: the release must be seen before the next press.
    scriptRunner.Frames(1);
}

void WindowScript::Hold(const ScriptLine& line) {
    const std::string& key = line.arg(0).text;
    double seconds = scriptRunner.Number(line.arg(1), "the seconds to hold the key");
    if (seconds < 0) throw ScriptError("cannot hold a key for a negative time");
    if (!host.PushKey(key, true)) throw ScriptError("no key on the keyboard is called '" + key + "'");
    scriptRunner.Frames(std::max(1L, std::lround(seconds / Game::FrameSeconds)));
    host.PushKey(key, false);
}

void WindowScript::Screenshot(const ScriptLine& line) {
    // Draws the game as it stands, without running a frame: the shot changes nothing.
    host.Render();
    std::string error;
    if (!host.SaveScreenshot(line.arg(0).text, error)) throw ScriptError(error);
    host.Present();
    scriptRunner.out() << "screenshot " << line.arg(0).text << "\n";
}

}  // namespace hw
