/*
 * Picks the graphics quality in force from a table of six levels and exposes the scene-wide look
 * to reflection. The public `qualityLevel` can be written directly, so quality() clamps again on
 * reading; a switch through SetQualityLevel also raises `qualityRevision`.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace hw {

const QualityLevel& RenderSettings::quality() const {
    return qualityLevels[static_cast<size_t>(std::clamp(qualityLevel, 0, QualityLevelCount - 1))];
}

int RenderSettings::SetQualityLevel(int level) {
    qualityLevel = std::clamp(level, 0, QualityLevelCount - 1);
    // Counts even when the level stays the same, so a repeated call still shows as a change.
    ++qualityRevision;
    return qualityLevel;
}

std::array<QualityLevel, RenderSettings::QualityLevelCount> RenderSettings::DefaultQualityLevels() {
    // Values follow the field order of QualityLevel: the default level 4 has soft shadows to 70
    // units, 3 pixel lights, 4 samples and a LOD bias of 1.5.
    return {{
        {"Very Low", 0, 0, 0, 0, 0.3f},
        {"Low", 0, 20, 0, 0, 0.4f},
        {"Medium", 1, 20, 1, 0, 0.7f},
        {"High", 1, 40, 2, 2, 1.0f},
        {"Very High", 2, 70, 3, 4, 1.5f},
        {"Ultra", 2, 150, 4, 8, 2.0f},
    }};
}

void RenderSettings::Reflect(TypeRegistry& types) {
    if (!types.Find<QualityLevel>()) QualityLevel::Reflect(types);
    types.Record<RenderSettings>("RenderSettings")
        .Field("skybox", &RenderSettings::skybox)
        .Field("ambient", &RenderSettings::ambient)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Property<int>(
            "qualityLevel", [](const RenderSettings& r) { return r.qualityLevel; },
            [](RenderSettings& r, const int& level) { r.SetQualityLevel(level); });
}

}  // namespace hw
