#include "platform/ui/Button.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void Button::Click() {
    SceneObject* o = gameObject();
    if (!o || !o->engine()) return;  // a template or a destroyed button takes no clicks
    o->engine()->QueueUiEvent([self = Ref<Button>(this)] {
        if (Button* b = self.Get()) b->RunClick();
    });
}

void Button::RunClick() {
    // Checked when the event runs: the panel may have closed since the click was queued.
    if (!IsInteractable()) return;
    Engine& e = engine();
    onClick.Invoke(e);
    clickListeners.Invoke();
    // After the handlers: a click that turns the sound off (or pauses the game) is not heard.
    if (AudioBackend* audio = e.audio.backend) audio->ButtonClicked();
}

void Button::Reflect(TypeRegistry& types) {
    types.Component<Button>("Button")
        .Base<Selectable>(Selectable::BaseType(types))
        .Field("onClick", &Button::onClick)
        .Op("Click", &Button::Click);
}

}  // namespace hw
