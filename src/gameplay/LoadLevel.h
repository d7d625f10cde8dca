#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;

// A leftover of the start-up screen: it waits five seconds and then does nothing.
class LoadLevel : public Component {
public:
    Ref<SceneObject> loadingPanelForSpalash;  // not used

    void Start() override;
    void LoadNextScene();

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
