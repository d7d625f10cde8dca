#pragma once
#include <string>
#include <string_view>

#include "platform/core/Ref.h"

namespace hw {

class Button;
class SceneObject;
class Text;

// Small null-safe steps shared by the menu's screens: a screen whose scene data leaves a slot
// empty loses that one step, never the whole handler.
class MenuUi {
public:
    static void SetActive(const Ref<SceneObject>& object, bool on);
    static bool IsActive(const Ref<SceneObject>& object);
    static bool IsActiveInHierarchy(const Ref<SceneObject>& object);
    // The first button on the object itself or below it, inactive ones included.
    static Button* FirstButton(SceneObject* object);
    static Button* FirstButton(const Ref<SceneObject>& object);
    // Makes the first button in `object` (in)active for the player's clicks.
    static void SetInteractable(SceneObject* object, bool on);
    static void SetInteractable(const Ref<SceneObject>& object, bool on);
    static void SetText(const Ref<Text>& label, std::string_view text);
    // A coin amount as a plain decimal number: whole amounts have no fraction digits.
    static std::string FormatAmount(double amount);
};

}  // namespace hw
