/*
 * Holds the interactable and pressed state of a control and shows it in one of two ways. With the
 * tint transition nothing is pushed: CurrentColor works the colour out whenever it is asked. With
 * the animator transition ShowState fires a trigger, from both setters when the state really
 * changes and again on enabling.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void Selectable::SetInteractable(bool on) {
    if (interactableFlag == on) return;
    interactableFlag = on;
    // Dropping the press here means a control made interactable again comes back in its normal
    // look, not held down.
    if (!on) pressed = false;
    ShowState();
}

void Selectable::SetPressed(bool on) {
    // Together with the reset in SetInteractable this keeps one rule: pressed is never true while
    // the control is not interactable.
    on = on && interactableFlag;
    if (pressed == on) return;
    pressed = on;
    ShowState();
}

Color Selectable::CurrentColor() const {
    if (transition != SelectableTransition::ColorTint) return normalColor;
    if (!interactableFlag) return disabledColor;
    return pressed ? pressedColor : normalColor;
}

Animator* Selectable::TargetAnimator() const {
    if (Animator* a = animator.Get()) return a;
    return GetComponent<Animator>();
}

void Selectable::OnEnable() { ShowState(); }

// No trigger is sent here; OnEnable sends the one for the cleared state.
void Selectable::OnDisable() { pressed = false; }

void Selectable::ShowState() {
    if (transition != SelectableTransition::Animation || !gameObject()) return;
    Animator* a = TargetAnimator();
    if (!a) return;
    // Only the trigger of the state being entered may stay set.
    a->ResetTrigger(normalTrigger);
    a->ResetTrigger(pressedTrigger);
    a->ResetTrigger(disabledTrigger);
    a->SetTrigger(!interactableFlag ? disabledTrigger : pressed ? pressedTrigger : normalTrigger);
}

const TypeInfo& Selectable::BaseType(TypeRegistry& types) {
    // Several control types ask for this base, so the first call records it and later calls find
    // it.
    if (const TypeInfo* t = types.Find<Selectable>()) return *t;
    const TypeInfo& widget = Widget::BaseType(types);
    types.Record<Selectable>("Selectable")
        .Base<Widget>(widget)
        .Field("transition", &Selectable::transition)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("animator", &Selectable::animator)
        .Field("normalTrigger", &Selectable::normalTrigger)
        .Field("pressedTrigger", &Selectable::pressedTrigger)
        .Field("disabledTrigger", &Selectable::disabledTrigger)
        .Field("focusFirst", &Selectable::focusFirst)
        .Property<bool>(
            "interactable", [](const Selectable& s) { return s.interactable(); },
            [](Selectable& s, const bool& on) { s.SetInteractable(on); })
        .Op("SetInteractable", &Selectable::SetInteractable);
    return *types.Find<Selectable>();
}

}  // namespace hw
