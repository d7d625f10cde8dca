#pragma once
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace hw {

// Scene-wide look: the sky, fog and ambient light, and the graphics quality level.
class RenderSettings {
public:
    Material* skybox = nullptr;
    Color ambient{0.5f, 0.5f, 0.5f, 1};
    bool fog = false;
    Color fogColor{0.8f, 0.85f, 0.9f, 1};
    float fogDensity = 0.002f;

    // 0 lowest to 5 highest; shadows only from the high levels.
    int qualityLevel = 4;
    static constexpr int QualityLevelCount = 6;
    int shadowQuality() const { return qualityLevel >= 4 ? 2 : qualityLevel >= 2 ? 1 : 0; }
};

}  // namespace hw
