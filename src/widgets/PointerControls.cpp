/*
 * Switches the on-screen driving buttons on or off to suit the input device used last. Awake
 * collects the buttons' objects, and Update repeats the check through Show.
 */
#include "widgets/PointerControls.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "widgets/HoldButton.h"

namespace hw {

void PointerControls::Awake() {
    for (HoldButton* b : gameObject()->GetComponentsInChildren<HoldButton>(true)) controls.push_back(b->gameObject());
    if (controls.empty()) faults.Warn(*this, "no HoldButton below it");
    Show(engine().input.lastDevice == InputDevice::Pointer);
}

void PointerControls::Update() { Show(engine().input.lastDevice == InputDevice::Pointer); }

void PointerControls::Show(bool on) {
    shown = on;
    // Objects already in the wanted state are skipped, so the call made every frame switches them
    // only on a change.
    for (const auto& c : controls)
        if (SceneObject* o = c.Get(); o && o->activeSelf() != on) o->SetActive(on);
}

void PointerControls::Reflect(TypeRegistry& types) {
    types.Component<PointerControls>("PointerControls").Property<bool>("showing", [](const PointerControls& p) {
        return p.showing();
    });
}

}  // namespace hw
