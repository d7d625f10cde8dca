#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/MenuNavigation.h"

namespace hw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// The truck's driving controls, each in [-1, 1], fed by keyboard, gamepad, the on-screen
// pedals, a scenario script or the autopilot.
// What the player used last: the on-screen controls show for the pointer (mouse or finger),
// the menu focus for the keyboard and the gamepad.
enum class InputDevice { Pointer, Keyboard, Gamepad };

struct DrivingControls {
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    float handbrake = 0;
};

// Input state of one frame: keys pressed this frame and held, touches, named axes and the
// driving controls. Devices and scripts feed it before the frame; EndFrame clears what
// lasts one frame only.
class Input {
public:
    // "Escape" is the back key; "Space" the handbrake and the level camera's key.
    void PressKey(std::string_view key);
    void ReleaseKey(std::string_view key);
    bool GetKeyDown(std::string_view key) const;
    bool GetKey(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;

    // "Mouse X", "Mouse Y", "Mouse ScrollWheel", and the right stick as "Look X", "Look Y"
    // (-1..1, up positive); reset each frame.
    float GetAxis(std::string_view name) const;
    void SetAxis(std::string_view name, float value);

    // Touches of this frame.
    std::vector<Touch> touches;
    int touchCount() const { return static_cast<int>(touches.size()); }
    const Touch& GetTouch(int i) const { return touches.at(static_cast<size_t>(i)); }

    Vec2 mousePosition;
    bool mouseButton[3] = {false, false, false};

    DrivingControls driving;

    // Gamepads as the device layer sees them: how many are connected, and whether one went
    // away this frame (a level in play pauses then).
    int padsConnected = 0;
    bool padDisconnected = false;

    // A rumble the game asks of every gamepad that has one: `strength` from 0 to 1 for
    // `seconds`. The device layer takes it each frame; headless it waits to be read by tests.
    struct RumbleRequest {
        float strength = 0;
        float seconds = 0;
    };
    void Rumble(float strength, float seconds);
    // The strongest request since the last call, and clears it; {} when none.
    RumbleRequest TakeRumble();

    // Set by the devices (and scripts) as the player touches them; the pointer until then.
    InputDevice lastDevice = InputDevice::Pointer;
    // This frame's steps through the menus, in the order pressed.
    std::vector<MenuMove> menuMoves;
    void Navigate(MenuMove move) { menuMoves.push_back(move); }

    // A binding being picked (the settings panel waiting for a new key or button): while
    // open, the next key or gamepad button pressed goes to the capture alone, and no game key,
    // action or menu move sees it. The capture keeps the first press until it is closed.
    struct CapturedPress {
        bool gamepad = false;  // a gamepad button, else a key
        std::string name;      // the game key name or the button name ("A", "DPadUp"...)
    };
    void OpenCapture() { capture.emplace(); }
    void CloseCapture() { capture.reset(); }
    bool capturing() const { return capture.has_value(); }
    // Offers a press to the capture; true when it took it (the capture is open).
    bool Capture(bool gamepad, std::string_view name);
    // The press the capture took, if any yet.
    std::optional<CapturedPress> captured() const { return capture ? capture->press : std::nullopt; }

    // Clears keys pressed or released this frame, the axes, the menu moves and ended touches.
    void EndFrame();

private:
    struct KeyState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    std::unordered_map<std::string, KeyState> keys;
    std::unordered_map<std::string, float> axes;
    RumbleRequest rumble;
    struct CaptureState {
        std::optional<CapturedPress> press;
    };
    std::optional<CaptureState> capture;
};

}  // namespace hw
