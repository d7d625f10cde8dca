#pragma once
#include "platform/core/EventList.h"
#include "platform/ui/RuntimeListeners.h"
#include "platform/ui/Selectable.h"

namespace hw {

class TypeRegistry;

// An on/off switch. Every change of `isOn` calls `onValueChanged` with the new state.
class Toggle : public Selectable {
public:
    // Called with the new state (a bool); bindings without an argument of their own get it.
    EventList onValueChanged;
    RuntimeListeners<bool> valueListeners;

    bool isOn() const { return on; }
    // Changes the state and reports it; before the toggle is on an object it only stores it.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { on = value; }
    // What a player's click does: flips the state in the next UI step if the toggle takes it.
    void Click();

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    bool on = true;
};

}  // namespace hw
