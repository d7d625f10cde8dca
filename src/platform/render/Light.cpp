/*
 * Registers the light's fields and caps the shadows it asks for at what the quality settings
 * allow.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderSettings.h"

namespace hw {

LightShadows Light::EffectiveShadows(const RenderSettings& settings) const {
    int allowed = settings.shadowQuality();
    // Taking the smaller works because the values rise from None through Hard to Soft: Soft with 1
    // allowed gives Hard, and None stays None.
    return static_cast<LightShadows>(std::min(static_cast<int>(shadows), allowed));
}

void Light::Reflect(TypeRegistry& types) {
    types.Component<Light>("Light")
        .Field("lightType", &Light::lightType)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
}

}  // namespace hw
