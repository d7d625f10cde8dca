/*
 * Turns SDL key codes, gamepad buttons and gamepad axes into names by scanning constant tables
 * from front to back, the first match winning. The key table is also read the other way, from name
 * to key code; buttons and axes are only looked up by their SDL value. Nothing here changes at run
 * time, so the lookups can come in any order. A value without an entry gives nullopt, which
 * callers must check before they use the result.
 */
#include "platform/desktop/KeyNames.h"

#include <array>
#include <utility>

namespace hw {

namespace {

// One row of the key table. The name views a string literal, so a view handed out by a lookup
// stays valid for the whole run.
struct KeyEntry {
    SDL_Keycode key;
    std::string_view name;
};

// Letters and digits are their own character; the rest by what is printed on the key.
constexpr KeyEntry Keys[] = {
    {SDLK_a, "A"},
    {SDLK_b, "B"},
    {SDLK_c, "C"},
    {SDLK_d, "D"},
    {SDLK_e, "E"},
    {SDLK_f, "F"},
    {SDLK_g, "G"},
    {SDLK_h, "H"},
    {SDLK_i, "I"},
    {SDLK_j, "J"},
    {SDLK_k, "K"},
    {SDLK_l, "L"},
    {SDLK_m, "M"},
    {SDLK_n, "N"},
    {SDLK_o, "O"},
    {SDLK_p, "P"},
    {SDLK_q, "Q"},
    {SDLK_r, "R"},
    {SDLK_s, "S"},
    {SDLK_t, "T"},
    {SDLK_u, "U"},
    {SDLK_v, "V"},
    {SDLK_w, "W"},
    {SDLK_x, "X"},
    {SDLK_y, "Y"},
    {SDLK_z, "Z"},
    {SDLK_0, "0"},
    {SDLK_1, "1"},
    {SDLK_2, "2"},
    {SDLK_3, "3"},
    {SDLK_4, "4"},
    {SDLK_5, "5"},
    {SDLK_6, "6"},
    {SDLK_7, "7"},
    {SDLK_8, "8"},
    {SDLK_9, "9"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_KP_0, "Keypad0"},
    {SDLK_KP_1, "Keypad1"},
    {SDLK_KP_2, "Keypad2"},
    {SDLK_KP_3, "Keypad3"},
    {SDLK_KP_4, "Keypad4"},
    {SDLK_KP_5, "Keypad5"},
    {SDLK_KP_6, "Keypad6"},
    {SDLK_KP_7, "Keypad7"},
    {SDLK_KP_8, "Keypad8"},
    {SDLK_KP_9, "Keypad9"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_SPACE, "Space"},
    {SDLK_RETURN, "Return"},
    {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_LSHIFT, "LeftShift"},
    {SDLK_RSHIFT, "RightShift"},
    {SDLK_LCTRL, "LeftControl"},
    {SDLK_RCTRL, "RightControl"},
    {SDLK_LALT, "LeftAlt"},
    {SDLK_RALT, "RightAlt"},
    {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_MINUS, "Minus"},
    {SDLK_EQUALS, "Equals"},
    {SDLK_LEFTBRACKET, "LeftBracket"},
    {SDLK_RIGHTBRACKET, "RightBracket"},
    {SDLK_SEMICOLON, "Semicolon"},
    {SDLK_QUOTE, "Quote"},
    {SDLK_COMMA, "Comma"},
    {SDLK_PERIOD, "Period"},
    {SDLK_SLASH, "Slash"},
    {SDLK_BACKSLASH, "Backslash"},
    {SDLK_BACKQUOTE, "BackQuote"},
    {SDLK_KP_ENTER, "KeypadEnter"},
    {SDLK_KP_PLUS, "KeypadPlus"},
    {SDLK_KP_MINUS, "KeypadMinus"},
    {SDLK_KP_MULTIPLY, "KeypadMultiply"},
    {SDLK_KP_DIVIDE, "KeypadDivide"},
    {SDLK_KP_PERIOD, "KeypadPeriod"},
    {SDLK_PAUSE, "Pause"},
    {SDLK_CAPSLOCK, "CapsLock"},
    // The phone's back button arrives as AC Back: it is the back key.
    {SDLK_AC_BACK, "Escape"},
};

// Some of these names also stand in the key table: "A" is both SDLK_a and the gamepad's A, so a
// name alone does not tell which device it came from.
constexpr std::pair<SDL_GameControllerButton, std::string_view> Buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, "A"},
    {SDL_CONTROLLER_BUTTON_B, "B"},
    {SDL_CONTROLLER_BUTTON_X, "X"},
    {SDL_CONTROLLER_BUTTON_Y, "Y"},
    {SDL_CONTROLLER_BUTTON_BACK, "Back"},
    {SDL_CONTROLLER_BUTTON_GUIDE, "Guide"},
    {SDL_CONTROLLER_BUTTON_START, "Start"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LeftStick"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RightStick"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LeftShoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RightShoulder"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "DPadUp"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DPadDown"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "DPadLeft"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "DPadRight"},
};

// SDL puts the side last for triggers (TRIGGERLEFT) while the names put it first (LeftTrigger), so
// match the pairs with care when editing.
constexpr std::pair<SDL_GameControllerAxis, std::string_view> Axes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, "LeftX"},
    {SDL_CONTROLLER_AXIS_LEFTY, "LeftY"},
    {SDL_CONTROLLER_AXIS_RIGHTX, "RightX"},
    {SDL_CONTROLLER_AXIS_RIGHTY, "RightY"},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, "LeftTrigger"},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "RightTrigger"},
};

}  // namespace

// Two codes can share a name: SDLK_ESCAPE and SDLK_AC_BACK both give "Escape". Taking that name
// back through KeycodeFor therefore yields SDLK_ESCAPE, not the code that came in.
std::optional<std::string_view> KeyNames::ForKey(SDL_Keycode key) {
    for (const auto& e : Keys)
        if (e.key == key) return e.name;
    return std::nullopt;
}

// The match is exact and minds case: "Escape" is found, "escape" is not. Because the scan stops at
// the first hit, the order of rows with the same name matters, and the AC Back row has to stay
// below SDLK_ESCAPE.
std::optional<SDL_Keycode> KeyNames::KeycodeFor(std::string_view gameKey) {
    for (const auto& e : Keys)
        if (e.name == gameKey) return e.key;  // the first entry wins: Escape is SDLK_ESCAPE
    return std::nullopt;
}

std::optional<std::string_view> KeyNames::ForButton(SDL_GameControllerButton button) {
    for (const auto& [b, name] : Buttons)
        if (b == button) return name;
    // SDL_CONTROLLER_BUTTON_INVALID ends here too, as do buttons without a row, such as the
    // paddles.
    return std::nullopt;
}

// Names the axis only; its direction and how far it is pushed are left to the caller.
std::optional<std::string_view> KeyNames::ForAxis(SDL_GameControllerAxis axis) {
    for (const auto& [a, name] : Axes)
        if (a == axis) return name;
    return std::nullopt;
}

}  // namespace hw
