#pragma once
#include <array>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Math.h"
#include "platform/render/BoundedEnumCodec.h"

namespace hw {

class Engine;
class TypeRegistry;

// What a camera paints before the scene.
enum class CameraClearFlags { Skybox = 0, SolidColor = 1, Depth = 2, Nothing = 3 };
template <>
struct FieldCodec<CameraClearFlags> : BoundedEnumCodec<CameraClearFlags, 0, 3> {};

// A view into the scene. Per-layer cull distances draw far props early away: an entry of 0
// means the layer is drawn up to the far plane.
class Camera : public Component {
public:
    static constexpr int LayerCount = 32;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;       // cameras draw in ascending depth
    int cullingMask = -1;  // bit n: layer n is drawn
    // The part of the window the camera draws into, in fractions of the window's width and
    // height from its bottom-left corner: the whole window by default (a mirror or a map in a
    // corner takes less).
    Vec2 viewportOrigin{0, 0};
    Vec2 viewportSize{1, 1};

    // The viewport in whole pixels of a `width` x `height` target, clipped to it: x, y (from
    // the bottom-left), width, height. Zero width or height when nothing of it is on screen.
    std::array<int, 4> PixelViewport(int width, int height) const;

    const std::array<float, LayerCount>& layerCullDistances() const { return cullDistances; }
    // Takes exactly 32 finite distances of 0 or more; anything else is refused with a log
    // line and leaves the table as it was.
    bool SetLayerCullDistances(std::span<const float> distances);
    // How far away an object on `layer` is still drawn (0 for a layer the mask leaves out).
    float DrawDistance(int layer) const;
    // Whether an object on `layer` at `distance` from the camera is drawn.
    bool Draws(int layer, float distance) const;

    // The camera the game looks through: the first enabled camera on an active object
    // tagged "MainCamera", or nullptr.
    static Camera* Main(const Engine& engine);

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    std::array<float, LayerCount> cullDistances{};
    FaultLog faults;
};

}  // namespace hw
