#pragma once
#include <array>

#include "platform/core/Math.h"
#include "platform/render/BoundedEnumCodec.h"
#include "platform/render/Material.h"
#include "platform/render/QualityLevel.h"

namespace hw {

class TypeRegistry;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
template <>
struct FieldCodec<FogMode> : BoundedEnumCodec<FogMode, 1, 3> {};

// Scene-wide look: the sky, fog and ambient light, and the graphics quality level.
class RenderSettings {
public:
    Material* skybox = nullptr;
    Color ambient{0.5f, 0.5f, 0.5f, 1};
    bool fog = false;
    Color fogColor{0.8f, 0.85f, 0.9f, 1};
    float fogDensity = 0.002f;
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0;  // linear fog
    float fogEndDistance = 300;

    // 0 lowest to 5 highest; shadows only from the high levels.
    int qualityLevel = 4;
    static constexpr int QualityLevelCount = 6;
    // 0 none, 1 hard only, 2 hard and soft, at the current level.
    int shadowQuality() const { return quality().shadows; }

    // The six levels, "Very Low" to "Ultra"; the game's quality buttons pick 0, 2 and 4.
    std::array<QualityLevel, QualityLevelCount> qualityLevels = DefaultQualityLevels();
    // The current level's settings (a level out of range reads as the nearest one).
    const QualityLevel& quality() const;
    // Switches the level, clamped to 0..5; returns the level now in force. Each switch
    // counts in `qualityRevision`, so the renderer rebuilds shadow maps and multisampling
    // at once rather than on its own schedule.
    int SetQualityLevel(int level);
    unsigned qualityRevision = 0;

    // The six levels as the game ships them.
    static std::array<QualityLevel, QualityLevelCount> DefaultQualityLevels();
    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
