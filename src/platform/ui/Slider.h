#pragma once
#include "platform/core/EventList.h"
#include "platform/ui/RuntimeListeners.h"
#include "platform/ui/Selectable.h"

namespace hw {

class TypeRegistry;

// A value the player drags between `minValue` and `maxValue` (the age input). Every change
// of the value, from a drag or from code, calls `onValueChanged` with the new value.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // Called with the new value (a float); bindings without an argument of their own get it.
    EventList onValueChanged;
    RuntimeListeners<float> valueListeners;

    float value() const { return current; }
    // Clamps to the range, rounds when `wholeNumbers`, and reports a change. A value that is
    // not a number is ignored. Before the slider is on an object the value is kept as given
    // and settled (without a report) when the slider wakes.
    void SetValue(float v);
    // The same without the report (restoring a saved state).
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range, 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // What a player's drag to `v` does: queued for the next UI step, and dropped if the
    // slider is by then inactive or not interactable.
    void Drag(float v);

    void Awake() override;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    float Settle(float v) const;
    float current = 0;
};

}  // namespace hw
