#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;

// Shows the on-screen pedals and steering buttons below it (every HoldButton) while the
// player drives with the mouse or a finger, and hides them while the keyboard or a gamepad is
// in use: the device used last wins. A hidden pedal lets go (HoldButton does on disable).
class PointerControls : public Component {
public:
    // Whether the controls show for the device the player used last.
    bool showing() const { return shown; }

    void Awake() override;
    void Update() override;

    static void Reflect(TypeRegistry& types);

private:
    void Show(bool on);

    std::vector<Ref<SceneObject>> controls;  // the objects of the HoldButtons below, found once
    bool shown = true;
    FaultLog faults;
};

}  // namespace hw
