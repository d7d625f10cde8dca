/*
 * Turns a press made by code into truck input. Press and Release set the button's pressed look and
 * hand 1 or 0 to Drive, which looks the action name up again on each call and writes the matching
 * driving control. OnDisable goes through Release too, before the base class handles the disable.
 */
#include "widgets/HoldButton.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/ControlMap.h"
#include "platform/input/Input.h"

namespace hw {

void HoldButton::Awake() {
    auto a = ControlMap::ActionFromName(action);
    // A name the control map knows still draws the warning when it has a game key.
    if (!a || !ControlMap::GameKey(*a).empty())
        faults.Warn(*this, "holds \"" + action +
                               "\", which is no driving action (Throttle, Brake, SteerLeft, SteerRight, Handbrake)");
}

void HoldButton::Press() {
    // A repeated Press does nothing, so one Release lets go however many came before.
    if (!IsInteractable() || pressedByCall) return;
    pressedByCall = true;
    SetPressed(true);
    Drive(1);
}

void HoldButton::Release() {
    if (!pressedByCall) return;
    pressedByCall = false;
    SetPressed(false);
    Drive(0);
}

void HoldButton::OnDisable() {
    // A pedal that goes away with its panel lets go, or the truck would drive on by itself.
    Release();
    Selectable::OnDisable();
}

void HoldButton::Drive(float amount) {
    auto a = ControlMap::ActionFromName(action);
    if (!a || !gameObject() || !gameObject()->engine()) return;
    DrivingControls& d = engine().input.driving;
    switch (*a) {
        case ControlAction::Throttle:
            d.throttle = amount;
            break;
        case ControlAction::Brake:
            // Shares one signed value with Throttle: a press writes -1, and letting go writes
            // -0.0f, which compares equal to 0.
            d.throttle = -amount;
            break;  // brakes while rolling, then reverses
        case ControlAction::SteerLeft:
            d.steer = -amount;
            break;
        case ControlAction::SteerRight:
            d.steer = amount;
            break;
        case ControlAction::Handbrake:
            d.handbrake = amount;
            break;
        default:
            break;
    }
}

void HoldButton::Reflect(TypeRegistry& types) {
    types.Component<HoldButton>("HoldButton")
        .Base<Selectable>(Selectable::BaseType(types))
        .Field("action", &HoldButton::action)
        .Property<bool>("held", [](const HoldButton& b) { return b.held(); })
        .Op("Press", &HoldButton::Press)
        .Op("Release", &HoldButton::Release);
}

}  // namespace hw
