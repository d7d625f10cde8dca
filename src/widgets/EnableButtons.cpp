/*
 * Hides the listed buttons on enable, then a routine reveals them in list order.
 */
#include "widgets/EnableButtons.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void EnableButtons::OnEnable() {
    for (auto& b : buttons)
        if (SceneObject* o = b.Get()) o->SetActive(false);
    StartRoutine(AnimateButtons());
}

Routine EnableButtons::AnimateButtons() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // With a delay of 0.2, three buttons appear at about 0.2, 0.4 and 0.6 seconds; an empty
        // entry still takes its turn.
        co_await WaitForSeconds{delay};
        if (SceneObject* o = buttons[i].Get()) o->SetActive(true);
    }
}

void EnableButtons::Reflect(TypeRegistry& types) {
    types.Component<EnableButtons>("EnableButtons")
        .Field("buttons", &EnableButtons::buttons)
        .Field("delay", &EnableButtons::delay);
}

}  // namespace hw
