#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class Log;
class PrefsStore;

// What the player can do with a key, a gamepad button or a gamepad axis.
enum class ControlAction { Throttle, Brake, SteerLeft, SteerRight, Handbrake, CameraView, Back, Pause, LookBack };

// What one action is bound to: keys by game key name, gamepad buttons and at most one gamepad
// axis by name. An axis is written with the direction that counts, "+LeftX" or "-LeftX".
struct ActionBinding {
    std::vector<std::string> keys;
    std::vector<std::string> buttons;
    std::string axis;
    bool operator==(const ActionBinding&) const = default;
};

// Which keys and gamepad controls do what. Saved in the PrefsStore as one string under
// `PrefsKey`; a saved mapping that is broken in places loses only those places.
class ControlMap {
public:
    static constexpr const char* PrefsKey = "ControlMap";
    static constexpr int ActionCount = 9;

    // Every action, in the order the settings panel lists them.
    static const std::array<ControlAction, ActionCount>& Actions();
    // "Throttle", "Brake", "SteerLeft", ... (the saved names).
    static std::string_view ActionName(ControlAction action);
    static std::optional<ControlAction> ActionFromName(std::string_view name);
    // What the settings panel calls the action ("Accelerate", "Brake / reverse", ...).
    static std::string_view ActionLabel(ControlAction action);
    // The key the game's components read for an action, fed while any of its bindings is held:
    // "Escape" for back, "C" for the camera view, "Q" for looking back, "Space" for the
    // handbrake, "Pause" for pause;
    // empty for the driving actions, which reach the truck as driving controls.
    static std::string_view GameKey(ControlAction action);

    // Every game key name a key can have ("A".."Z", "0".."9", "F1".."F12", "Escape", "Up", ...).
    static const std::vector<std::string_view>& KeyNames();
    static bool IsKeyName(std::string_view name);
    // Gamepad buttons ("A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "DPadUp", ...).
    static const std::vector<std::string_view>& ButtonNames();
    static bool IsButtonName(std::string_view name);
    // Gamepad axes ("LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger").
    static const std::vector<std::string_view>& AxisNames();
    // "+LeftX", "-RightTrigger" and "" (no axis) are valid axis bindings.
    static bool IsAxisBinding(std::string_view binding);

    // WASD and the arrows, Space handbrake, C camera view, Q look back, Escape back, P pause; on
    // a gamepad the right trigger accelerates, the left trigger brakes, the left stick steers,
    // B is back and pressing the right stick looks back.
    static ControlMap Defaults();

    const ActionBinding& Binding(ControlAction action) const;
    void SetBinding(ControlAction action, ActionBinding binding);
    // Makes `key` the only key of `action`; any other action loses that key, so one key never
    // does two things. Gamepad bindings stay. False (nothing changed) for an unknown key name.
    bool Remap(ControlAction action, std::string_view key);
    void ResetToDefaults();

    // Whether `key` is one of the keys of `action`.
    bool HasKey(ControlAction action, std::string_view key) const;
    bool HasButton(ControlAction action, std::string_view button) const;
    // The keys of an action for the settings panel: "W / Up", or "-" when it has none.
    std::string KeysText(ControlAction action) const;

    // The mapping as saved text (JSON, one entry per action).
    std::string Serialize() const;
    // Reads saved text. An action whose entry is missing or broken keeps its default and gets a
    // line in `problems`; the other actions keep what was saved.
    static ControlMap Parse(std::string_view text, std::vector<std::string>& problems);
    // The saved mapping, or the defaults when none is saved; every problem is logged. Nothing is
    // written back: a broken save stays as it is until the player changes a control.
    static ControlMap Load(const PrefsStore& prefs, Log& log);
    void Save(PrefsStore& prefs) const;

    bool operator==(const ControlMap&) const = default;

private:
    std::array<ActionBinding, ActionCount> bindings;
};

}  // namespace hw
