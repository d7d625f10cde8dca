/*
 * Gives the menu's screens helpers that do nothing, or answer false or nullptr, when a reference
 * yields no object. FormatAmount stands apart and only turns a number into text.
 */
#include "frontend/MenuUi.h"

#include <cmath>
#include <cstdio>

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hw {

void MenuUi::SetActive(const Ref<SceneObject>& object, bool on) {
    if (SceneObject* o = object.Get()) o->SetActive(on);
}

bool MenuUi::IsActive(const Ref<SceneObject>& object) {
    SceneObject* o = object.Get();
    return o && o->activeSelf();
}

bool MenuUi::IsActiveInHierarchy(const Ref<SceneObject>& object) {
    SceneObject* o = object.Get();
    return o && o->activeInHierarchy();
}

Button* MenuUi::FirstButton(SceneObject* object) {
    return object ? object->GetComponentInChildren<Button>(true) : nullptr;
}

Button* MenuUi::FirstButton(const Ref<SceneObject>& object) { return FirstButton(object.Get()); }

void MenuUi::SetInteractable(SceneObject* object, bool on) {
    if (Button* b = FirstButton(object)) b->SetInteractable(on);
}

void MenuUi::SetInteractable(const Ref<SceneObject>& object, bool on) { SetInteractable(object.Get(), on); }

void MenuUi::SetText(const Ref<Text>& label, std::string_view text) {
    if (Text* t = label.Get()) t->text = std::string(text);
}

std::string MenuUi::FormatAmount(double amount) {
    if (!std::isfinite(amount)) return "0";
    // The limit keeps the cast far inside the range of long long; larger whole amounts take the
    // path below and lose their ".00" there.
    if (std::floor(amount) == amount && std::fabs(amount) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(amount));
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // 2.5 is printed as "2.50" and trimmed to "2.5"; 3.001 becomes "3.00", then "3.", and losing
    // the point here leaves "3".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace hw
