#include "platform/desktop/DrivingMixer.h"

#include <algorithm>
#include <cmath>

namespace hw {

void ActionLevels::RaiseAnalog(ControlAction a, float v) {
    float& slot = analog[static_cast<size_t>(a)];
    if (v > slot) slot = std::min(v, 1.0f);
}

DrivingControls DrivingMixer::Mix(const ActionLevels& levels, float dt) {
    if (!(dt > 0)) dt = 0;
    dt = std::min(dt, 0.1f);  // a long stall does not swing the wheel across in one frame

    DrivingControls c;
    c.throttle = std::clamp(levels.Level(ControlAction::Throttle) - levels.Level(ControlAction::Brake), -1.0f, 1.0f);
    c.handbrake = levels.Level(ControlAction::Handbrake);

    float keyTarget = (levels.Digital(ControlAction::SteerRight) ? 1.0f : 0.0f) -
                      (levels.Digital(ControlAction::SteerLeft) ? 1.0f : 0.0f);
    // Towards the held side at the steering rate; back to the middle (and through it, when the
    // other key is pressed) at the quicker return rate.
    bool returning = keyTarget == 0 || keyTarget * keySteer < 0;
    float rate = returning ? returnRate : steerRate;
    float step = rate * dt;
    if (std::fabs(keyTarget - keySteer) <= step)
        keySteer = keyTarget;
    else
        keySteer += keyTarget > keySteer ? step : -step;

    float stick = levels.Analog(ControlAction::SteerRight) - levels.Analog(ControlAction::SteerLeft);
    c.steer = std::clamp(keySteer + stick, -1.0f, 1.0f);
    return c;
}

float AxisLevel(int raw, char direction, float deadZone) {
    float v = raw >= 0 ? static_cast<float>(raw) / 32767.0f : static_cast<float>(raw) / 32768.0f;
    if (direction == '-')
        v = -v;
    else if (direction != '+')
        return 0;
    deadZone = std::clamp(deadZone, 0.0f, 0.99f);
    if (v <= deadZone) return 0;
    return std::min(1.0f, (v - deadZone) / (1.0f - deadZone));
}

}  // namespace hw
