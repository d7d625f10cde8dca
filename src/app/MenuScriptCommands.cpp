#include "app/MenuScriptCommands.h"

#include <string>
#include <vector>

#include "app/ScriptCommandTable.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/input/ControlMap.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiFocus.h"

namespace hw {

namespace {

// Without a window there is no gamepad: the press does what the devices layer makes of one,
// a menu move and the game keys of the actions the saved controls bind the button to.
void Pad(ScriptRunner& r, const ScriptLine& line) {
    const std::string& button = line.arg(0).text;
    if (!ControlMap::IsButtonName(button)) throw ScriptError("no gamepad button is called '" + button + "'");
    Engine& e = r.engine();
    Input& input = e.input;
    input.lastDevice = InputDevice::Gamepad;
    if (input.Capture(true, button)) {  // the settings panel is waiting for a button
        r.Frames(1);
        return;
    }
    if (auto move = MenuNavigation::ForButton(button)) input.Navigate(*move);
    ControlMap map = ControlMap::Load(e.prefs, e.log);
    std::vector<std::string> keys;
    for (ControlAction a : ControlMap::Actions())
        if (map.HasButton(a, button) && !ControlMap::GameKey(a).empty()) keys.emplace_back(ControlMap::GameKey(a));
    for (const auto& k : keys) input.PressKey(k);
    r.Frames(1);
    for (const auto& k : keys) r.engine().input.ReleaseKey(k);
}

void ExpectFocus(ScriptRunner& r, const ScriptLine& line) {
    const std::string& path = line.arg(1).text;
    const Selectable* focused = r.engine().focus.shown() ? r.engine().focus.current() : nullptr;
    std::string actual = focused ? focused->gameObject()->Path() : "none";
    if (path == "none") {
        if (focused) throw ScriptError("expected: no control in focus\nactual:   " + actual);
        return;
    }
    SceneObject* o = r.paths().FindObject(path);
    if (!o) throw ScriptError("no object '" + path + "'");
    if (!focused || focused->gameObject() != o)
        throw ScriptError("expected: focus on " + path +
                          "\nactual:   " + (focused ? "focus on " + actual : "no control in focus"));
}

}  // namespace

void AddMenuScriptCommands(ScriptCommandTable& table) {
    table.Add("pad", {"pad BUTTON", 1, 1, Pad});
    table.AddForm("expect", "focus", {"expect focus OBJECT|none", 2, 2, ExpectFocus});
}

}  // namespace hw
