#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;

// Hides a row of buttons whenever its object is shown and brings them back one after another,
// `delay` seconds apart (the first after one delay).
class EnableButtons : public Component {
public:
    std::vector<Ref<SceneObject>> buttons;
    float delay = 0;

    void OnEnable() override;

    static void Reflect(TypeRegistry& types);

private:
    Routine AnimateButtons();
};

}  // namespace hw
