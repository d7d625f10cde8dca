#pragma once
#include <optional>
#include <string_view>

#include <SDL.h>

namespace hw {

// The one table between SDL's keys and gamepad controls and the game's names for them
// (ControlMap::KeyNames, ButtonNames, AxisNames). Pure lookups: no window needed.
class KeyNames {
public:
    // "W", "Escape", "Up", "F11", ... or nothing for a key the game has no name for.
    static std::optional<std::string_view> ForKey(SDL_Keycode key);
    static std::optional<SDL_Keycode> KeycodeFor(std::string_view gameKey);
    static std::optional<std::string_view> ForButton(SDL_GameControllerButton button);
    static std::optional<std::string_view> ForAxis(SDL_GameControllerAxis axis);
};

}  // namespace hw
