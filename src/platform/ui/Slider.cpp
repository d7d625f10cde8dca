/*
 * Keeps a number within a range and reports its changes. SetValue settles the input, compares it
 * with the stored value and, only if they differ, stores it and tells both listener lists. Drag
 * goes through the engine's UI queue and ends in SetValue, while values given before there is an
 * engine stay raw until Awake settles them.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

float Slider::Settle(float v) const {
    // A range given backwards still clamps between its two ends.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, hence the second clamp: with a range of 0 to 2.6, 2.6 rounds
    // to 3 and comes back to 2.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::SetValue(float v) {
    if (!std::isfinite(v)) return;
    if (!gameObject() || !gameObject()->engine()) {
        current = v;
        return;
    }
    float settled = Settle(v);
    // Compared after settling, so with whole numbers a move from 3.2 to 3.4 reports nothing.
    if (settled == current) return;
    current = settled;
    Value arg(settled);
    onValueChanged.Invoke(engine(), &arg);
    valueListeners.Invoke(settled);
}

void Slider::SetValueWithoutNotify(float v) {
    if (std::isfinite(v)) current = Settle(v);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Works for a backwards range too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return Mathf::Clamp01((current - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    if (std::isfinite(t)) SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t));
}

void Slider::Drag(float v) {
    SceneObject* o = gameObject();
    if (!o || !o->engine()) return;
    o->engine()->QueueUiEvent([self = Ref<Slider>(this), v] {
        if (Slider* s = self.Get(); s && s->IsInteractable()) s->SetValue(v);
    });
}

void Slider::Awake() { current = Settle(current); }

void Slider::Reflect(TypeRegistry& types) {
    types.Component<Slider>("Slider")
        .Base<Selectable>(Selectable::BaseType(types))
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Property<float>(
            "value", [](const Slider& s) { return s.value(); }, [](Slider& s, const float& v) { s.SetValue(v); })
        .Property<float>(
            "normalizedValue", [](const Slider& s) { return s.normalizedValue(); },
            [](Slider& s, const float& v) { s.SetNormalizedValue(v); })
        .Op("SetValue", &Slider::SetValue)
        .Op("Drag", &Slider::Drag);
}

}  // namespace hw
