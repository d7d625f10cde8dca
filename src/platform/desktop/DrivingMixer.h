#pragma once
#include <array>

#include "platform/input/ControlMap.h"
#include "platform/input/Input.h"

namespace hw {

// How hard each action is asked for in one frame: `digital` from keys, gamepad buttons and the
// HUD's pedals (on or off), `analog` from gamepad axes (0 to 1, dead zone already taken off).
struct ActionLevels {
    std::array<bool, ControlMap::ActionCount> digital{};
    std::array<float, ControlMap::ActionCount> analog{};

    bool Digital(ControlAction a) const { return digital[static_cast<size_t>(a)]; }
    float Analog(ControlAction a) const { return analog[static_cast<size_t>(a)]; }
    // Several devices feed one action: these raise its level, never lower it.
    void RaiseDigital(ControlAction a, bool on) {
        digital[static_cast<size_t>(a)] = digital[static_cast<size_t>(a)] || on;
    }
    void RaiseAnalog(ControlAction a, float v);
    // The larger of the digital and the analog level.
    float Level(ControlAction a) const { return Digital(a) ? 1.0f : Analog(a); }
};

// Turns the action levels into the truck's driving controls. Keys steer by ramping the wheel
// towards full lock and back (a tap is a small correction, not a jerk); a stick steers as far
// as it is pushed. The brake pedal asks for a negative throttle: the driving model brakes
// while the truck rolls forward and reverses once it stands.
class DrivingMixer {
public:
    // The same ramp as the truck's own (VehicleController::steerRate and steerReturnRate), so
    // the wheel follows the keys without lagging behind them.
    float steerRate = 3.0f;   // per second towards full lock while a steering key is held
    float returnRate = 5.0f;  // per second back to straight ahead (or across) without one

    DrivingControls Mix(const ActionLevels& levels, float dt);
    // Straight ahead, nothing held (focus lost, level reloaded).
    void Reset() { keySteer = 0; }
    float keySteering() const { return keySteer; }

private:
    float keySteer = 0;
};

// A raw gamepad axis (-32768..32767) as the level of an axis binding's direction ('+' or '-'),
// 0 to 1 with the dead zone taken off and the rest rescaled so the level still reaches 1.
float AxisLevel(int raw, char direction, float deadZone);

}  // namespace hw
