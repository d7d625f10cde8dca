#pragma once
#include "platform/core/EventList.h"
#include "platform/ui/RuntimeListeners.h"
#include "platform/ui/Selectable.h"

namespace hw {

class TypeRegistry;

// A pressable control. A click is a UI event: it runs in the UI step of the frame and only
// reaches `onClick` if the button is still there, active and interactable by then.
class Button : public Selectable {
public:
    EventList onClick;
    // Callbacks added by code, called after `onClick`.
    RuntimeListeners<> clickListeners;

    // What a player's click does: queues the click for the next UI step.
    void Click();
    // Runs a click now if the button takes it (the queued event calls this).
    void RunClick();

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
