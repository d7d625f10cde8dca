#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hw {

class Image;
class TypeRegistry;

// Marks which of a row of option buttons is the saved choice (the quality buttons): the
// chosen one's picture takes `chosenColor`, the others `otherColor`, every frame.
class ChosenOption : public Component {
public:
    std::string key;          // the saved int the options choose
    int defaultValue = 0;     // what the key reads when it is absent
    std::vector<int> values;  // each option's value, in the order of `options`
    std::vector<Ref<Image>> options;
    Color chosenColor{0.95f, 0.65f, 0.12f, 1};
    Color otherColor{0.18f, 0.50f, 0.85f, 1};

    // The index into `values` of `saved`, or -1 when no option has it.
    static int ChosenIndex(const std::vector<int>& values, int saved);

    void LateUpdate() override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
