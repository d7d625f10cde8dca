#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class SceneObject;
class TypeRegistry;

// A panel that covers the screen hides what it covers while it is up (a result panel hides
// the driving HUD under it) and gives back what it hid when it goes.
class PanelCover : public Component {
public:
    std::vector<Ref<SceneObject>> hides;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeRegistry& types);

private:
    std::vector<Ref<SceneObject>> hidden;  // what this panel switched off, to switch on again
};

}  // namespace hw
