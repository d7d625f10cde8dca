#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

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

    // Clears keys pressed or released this frame, the axes and ended touches.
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
};

}  // namespace hw
