#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/BoundedEnumCodec.h"

namespace hw {

class RenderSettings;
class TypeRegistry;

enum class LightType { Directional = 0, Point = 1, Spot = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
template <>
struct FieldCodec<LightType> : BoundedEnumCodec<LightType, 0, 2> {};
template <>
struct FieldCodec<LightShadows> : BoundedEnumCodec<LightShadows, 0, 2> {};

// A light of the scene (the sun is a directional light). Its shadows are what the light
// asks for; the quality level may draw less (EffectiveShadows).
class Light : public Component {
public:
    LightType lightType = LightType::Directional;  // not "type": scene files use that key for the component
    Color color{1, 0.96f, 0.84f, 1};
    float intensity = 1;
    float range = 10;      // point and spot lights, world units
    float spotAngle = 30;  // degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;

    // The shadows drawn at the current quality level: none when the level has none, hard
    // when it allows only hard ones.
    LightShadows EffectiveShadows(const RenderSettings& settings) const;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
