/*
 * Recolours the option images from the saved int every frame, so a choice saved elsewhere shows
 * without notifying this component.
 */
#include "frontend/ChosenOption.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace hw {

// The first match wins among duplicates: values 0, 2, 5 with 2 saved give 1.
int ChosenOption::ChosenIndex(const std::vector<int>& values, int saved) {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == saved) return static_cast<int>(i);
    return -1;
}

void ChosenOption::LateUpdate() {
    if (key.empty()) return;
    const int chosen = ChosenIndex(values, engine().prefs.GetInt(key, defaultValue));
    // A `chosen` of -1 equals no index, so every option then takes `otherColor`.
    for (size_t i = 0; i < options.size(); ++i)
        if (Image* image = options[i].Get()) image->color = static_cast<int>(i) == chosen ? chosenColor : otherColor;
}

void ChosenOption::Reflect(TypeRegistry& types) {
    types.Component<ChosenOption>("ChosenOption")
        .Field("key", &ChosenOption::key)
        .Field("defaultValue", &ChosenOption::defaultValue)
        .Field("values", &ChosenOption::values)
        .Field("options", &ChosenOption::options)
        .Field("chosenColor", &ChosenOption::chosenColor)
        .Field("otherColor", &ChosenOption::otherColor);
}

}  // namespace hw
