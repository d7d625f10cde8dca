/*
 * Registers a quality level's six fields as a record; RenderSettings::Reflect calls this first
 * when the registry does not have the type yet.
 */
#include "platform/render/QualityLevel.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void QualityLevel::Reflect(TypeRegistry& types) {
    types.Record<QualityLevel>("QualityLevel")
        .Field("name", &QualityLevel::name)
        .Field("shadows", &QualityLevel::shadows)
        .Field("shadowDistance", &QualityLevel::shadowDistance)
        .Field("pixelLightCount", &QualityLevel::pixelLightCount)
        .Field("antiAliasing", &QualityLevel::antiAliasing)
        .Field("lodBias", &QualityLevel::lodBias);
}

}  // namespace hw
