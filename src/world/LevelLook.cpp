/*
 * Copies the level's sky and ambient colour into the engine's shared render settings once, at
 * Start, and warns when the sun is unset or not directional.
 */
#include "world/LevelLook.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace hw {

void LevelLook::Start() {
    RenderSettings& r = engine().renderSettings;
    if (skybox)
        r.skybox = skybox;
    else
        faults.Warn(*this, "skybox is not set; the sky stays as it is");
    // Applied even when the skybox is missing, so the level's ambient can end up under the
    // previous sky.
    r.ambient = ambient;
    // The sun is only checked here; nothing is written from it.
    Light* light = sun.Get();
    if (!light)
        faults.Warn(*this, "sun is not set; the level is lit by the scene's sun");
    else if (light->lightType != LightType::Directional)
        faults.Warn(*this, "sun " + light->gameObject()->Path() + " is not a directional light");
}

void LevelLook::Reflect(TypeRegistry& types) {
    types.Component<LevelLook>("LevelLook")
        .Field("skybox", &LevelLook::skybox)
        .Field("ambient", &LevelLook::ambient)
        .Field("sun", &LevelLook::sun)
        .Field("dusk", &LevelLook::dusk);
}

}  // namespace hw
