#pragma once
#include <optional>
#include <string_view>

namespace hw {

// One step through a menu: a move to the next control that way, or pressing the control in focus.
enum class MenuMove { Up, Down, Left, Right, Submit };

// Which keys and gamepad buttons walk the menus. These are fixed, whatever the player maps to
// the driving actions: the arrows and Enter on the keyboard, the d-pad and A on a gamepad (the
// back key stays the Back action's, Escape and B by default).
class MenuNavigation {
public:
    // "Up", "Down", "Left", "Right", "Return" and "KeypadEnter"; nothing for other keys.
    static std::optional<MenuMove> ForKey(std::string_view key);
    // "DPadUp", "DPadDown", "DPadLeft", "DPadRight" and "A"; nothing for other buttons.
    static std::optional<MenuMove> ForButton(std::string_view button);
    // Whether holding the key or button repeats the move (the directions do, Submit does not).
    static bool Repeats(MenuMove move) { return move != MenuMove::Submit; }
};

}  // namespace hw
