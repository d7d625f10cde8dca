#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/BoundedEnumCodec.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Widget.h"

namespace hw {

class TypeRegistry;
class TypeInfo;

// How a control shows its state: not at all, by tinting, or by triggers on an animator.
enum class SelectableTransition { None = 0, ColorTint = 1, Animation = 2 };
template <>
struct FieldCodec<SelectableTransition> : BoundedEnumCodec<SelectableTransition, 0, 2> {};

// Base of the controls a player presses or drags (Button, Slider, Toggle): the interactable
// switch, the pressed look and the tint or animator triggers that show them.
class Selectable : public Widget {
public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // With the Animation transition: this animator, or when unset the one on the same object.
    Ref<Animator> animator;
    std::string normalTrigger = "Normal";
    std::string pressedTrigger = "Pressed";
    std::string disabledTrigger = "Disabled";
    // Where the keyboard and gamepad focus lands first when this control's screen opens (the
    // safe answer of a question), rather than on its most prominent control.
    bool focusFirst = false;

    bool interactable() const { return interactableFlag; }
    void SetInteractable(bool on);
    // Whether a player's action reaches the control now: active, enabled and interactable.
    bool IsInteractable() const { return interactableFlag && IsActiveAndEnabled(); }
    // Held down by the pointer (set by the input layer, shown by the look).
    bool isPressed() const { return pressed; }
    void SetPressed(bool on);
    // The tint the control shows in its current state.
    Color CurrentColor() const;
    // The animator that receives the state triggers, or nullptr.
    Animator* TargetAnimator() const;

    void OnEnable() override;
    void OnDisable() override;

    // The registered fields shared by every control, for TypeBuilder::Base.
    static const TypeInfo& BaseType(TypeRegistry& types);

private:
    void ShowState();

    bool interactableFlag = true;
    bool pressed = false;
};

}  // namespace hw
