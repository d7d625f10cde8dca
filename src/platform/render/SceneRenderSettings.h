#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace hw {

class TypeRegistry;

// A scene's own sky, ambient light and fog, as scene data: put in force when the scene's
// object comes to life, so each scene starts with its look whatever the last one left.
class SceneRenderSettings : public Component {
public:
    Material* skybox = nullptr;
    Color ambient{0.5f, 0.5f, 0.5f, 1};
    bool fog = false;
    Color fogColor{0.8f, 0.85f, 0.9f, 1};
    float fogDensity = 0.002f;

    // Copies these values into the engine's render settings.
    void Apply();
    void Awake() override { Apply(); }

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
