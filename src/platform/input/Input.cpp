/*
 * Collects what devices and scripts report and answers queries on it until EndFrame drops what
 * lasts one frame. A key press is offered to the capture first and reaches the key table just when
 * no capture is open, while releases go straight to the table. Names not seen yet read as not
 * pressed, or as 0 for an axis.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace hw {

bool Input::Capture(bool gamepad, std::string_view name) {
    if (!capture) return false;
    if (!capture->press) capture->press = CapturedPress{gamepad, std::string(name)};
    return true;
}

void Input::PressKey(std::string_view key) {
    if (Capture(false, key)) return;
    auto& k = keys[std::string(key)];
    // A repeated press of a key still held is not a new one, so `down` marks just the change to
    // held.
    if (!k.held) k.down = true;
    k.held = true;
}

void Input::ReleaseKey(std::string_view key) {
    auto& k = keys[std::string(key)];
    // A release with no recorded press, as after a captured one, gives no `up`.
    if (k.held) k.up = true;
    k.held = false;
}

bool Input::GetKeyDown(std::string_view key) const {
    auto it = keys.find(std::string(key));
    return it != keys.end() && it->second.down;
}

bool Input::GetKey(std::string_view key) const {
    auto it = keys.find(std::string(key));
    return it != keys.end() && it->second.held;
}

bool Input::GetKeyUp(std::string_view key) const {
    auto it = keys.find(std::string(key));
    return it != keys.end() && it->second.up;
}

float Input::GetAxis(std::string_view name) const {
    auto it = axes.find(std::string(name));
    return it == axes.end() ? 0.0f : it->second;
}

void Input::SetAxis(std::string_view name, float value) { axes[std::string(name)] = value; }

void Input::Rumble(float strength, float seconds) {
    // Out-of-range requests are clamped: a rumble is a hint, never a reason to fail.
    strength = std::clamp(strength, 0.0f, 1.0f);
    seconds = std::clamp(seconds, 0.0f, 5.0f);
    // Written as negated comparisons so that NaN, which passes through the clamps, is dropped too.
    if (!(strength > 0) || !(seconds > 0)) return;
    // Strength and length are merged separately: 0.4 for 2 s and 0.8 for 0.5 s become 0.8 for 2 s.
    rumble.strength = std::max(rumble.strength, strength);
    rumble.seconds = std::max(rumble.seconds, seconds);
}

Input::RumbleRequest Input::TakeRumble() {
    RumbleRequest r = rumble;
    rumble = {};
    return r;
}

void Input::EndFrame() {
    padDisconnected = false;
    for (auto& [name, k] : keys) {
        k.down = false;
        k.up = false;
    }
    for (auto& [name, v] : axes) v = 0;
    menuMoves.clear();
    // Must come before the loop below, which would overwrite the Ended and Canceled phases looked
    // for here.
    touches.erase(
        std::remove_if(touches.begin(), touches.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        touches.end());
    for (auto& t : touches) {
        t.deltaPosition = {};
        t.phase = TouchPhase::Stationary;
    }
}

}  // namespace hw
