/*
 * Overwrites the engine's shared render settings with this scene's sky, ambient light and fog,
 * from Awake or by the reflected Apply operation. Fields changed after that need another Apply.
 */
#include "platform/render/SceneRenderSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderSettings.h"

namespace hw {

void SceneRenderSettings::Apply() {
    // Fog mode, linear fog distances and quality level keep their current values.
    RenderSettings& r = engine().renderSettings;
    r.skybox = skybox;
    r.ambient = ambient;
    r.fog = fog;
    r.fogColor = fogColor;
    r.fogDensity = fogDensity;
}

void SceneRenderSettings::Reflect(TypeRegistry& types) {
    types.Component<SceneRenderSettings>("SceneRenderSettings")
        .Field("skybox", &SceneRenderSettings::skybox)
        .Field("ambient", &SceneRenderSettings::ambient)
        .Field("fog", &SceneRenderSettings::fog)
        .Field("fogColor", &SceneRenderSettings::fogColor)
        .Field("fogDensity", &SceneRenderSettings::fogDensity)
        .Op("Apply", &SceneRenderSettings::Apply);
}

}  // namespace hw
