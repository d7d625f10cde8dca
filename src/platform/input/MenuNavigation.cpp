/*
 * Translates key and button names into menu steps by exact, case-sensitive comparison; both
 * lookups are stateless, and an empty optional tells the caller that the name is no menu control,
 * so the press can be used otherwise.
 */
#include "platform/input/MenuNavigation.h"

namespace hw {

std::optional<MenuMove> MenuNavigation::ForKey(std::string_view key) {
    if (key == "Up") return MenuMove::Up;
    if (key == "Down") return MenuMove::Down;
    if (key == "Left") return MenuMove::Left;
    if (key == "Right") return MenuMove::Right;
    if (key == "Return" || key == "KeypadEnter") return MenuMove::Submit;
    return std::nullopt;
}

std::optional<MenuMove> MenuNavigation::ForButton(std::string_view button) {
    if (button == "DPadUp") return MenuMove::Up;
    if (button == "DPadDown") return MenuMove::Down;
    if (button == "DPadLeft") return MenuMove::Left;
    if (button == "DPadRight") return MenuMove::Right;
    if (button == "A") return MenuMove::Submit;
    return std::nullopt;
}

}  // namespace hw
