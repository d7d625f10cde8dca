/*
 * Stores an on/off state and reports each real change made through SetIsOn, while Click queues a
 * flip for the engine's UI step.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void Toggle::SetIsOn(bool value) {
    if (on == value) return;
    // Stored before the listeners run, so they already read the new state from isOn.
    on = value;
    if (!gameObject() || !gameObject()->engine()) return;
    Value arg(value);
    onValueChanged.Invoke(engine(), &arg);
    valueListeners.Invoke(value);
}

void Toggle::Click() {
    SceneObject* o = gameObject();
    if (!o || !o->engine()) return;
    o->engine()->QueueUiEvent([self = Ref<Toggle>(this)] {
        // The state is read when the event runs, so two queued clicks flip it twice.
        if (Toggle* t = self.Get(); t && t->IsInteractable()) t->SetIsOn(!t->isOn());
    });
}

void Toggle::Reflect(TypeRegistry& types) {
    types.Component<Toggle>("Toggle")
        .Base<Selectable>(Selectable::BaseType(types))
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Property<bool>(
            "isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, const bool& v) { t.SetIsOn(v); })
        .Op("SetIsOn", &Toggle::SetIsOn)
        .Op("Click", &Toggle::Click);
}

}  // namespace hw
