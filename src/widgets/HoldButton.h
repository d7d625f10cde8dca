#pragma once
#include <string>

#include "platform/core/FaultLog.h"
#include "platform/ui/Selectable.h"

namespace hw {

class TypeRegistry;

// An on-screen control that acts while it is held rather than when it is clicked: the HUD's
// pedals and steering buttons. `action` names what it does, as the control map names it
// ("Throttle", "Brake", "SteerLeft", "SteerRight", "Handbrake"). In a window the input layer
// holds it while a pointer is down on it and folds it into the driving controls; a script
// (or any code) presses it with Press and lets go with Release, and then the button drives
// the truck's controls itself.
class HoldButton : public Selectable {
public:
    std::string action = "Throttle";

    // Held by a pointer or by Press.
    bool held() const { return isPressed(); }
    // Holds the control until Release (ignored while it is not interactable).
    void Press();
    void Release();

    void Awake() override;
    void OnDisable() override;

    static void Reflect(TypeRegistry& types);

private:
    // The driving control this button sets while pressed, to `amount` (0 when let go).
    void Drive(float amount);
    bool pressedByCall = false;
    FaultLog faults;
};

}  // namespace hw
