#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/FaultLog.h"

namespace hw {

class Light;
class Material;
class TypeRegistry;

// A level's own light: the sky it is played under, its ambient light and its sun (a directional
// light among the level's own objects, so the renderer takes it before the scene's default
// sun). Put in force when the level comes to life.
class LevelLook : public Component {
public:
    Material* skybox = nullptr;          // the level's sky
    Color ambient{0.5f, 0.5f, 0.5f, 1};  // light that reaches every surface
    Ref<Light> sun;                      // the level's sun
    bool dusk = false;                   // an evening level: vehicles drive with their headlights on

    void Start() override;

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
