#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/BoundedEnumCodec.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSafeArea.h"

namespace hw {

class TypeRegistry;

// How a canvas's reference size maps onto a window of another shape.
enum class CanvasScaleMode {
    // The whole reference area fits in the window (its safe part): the canvas is at least the
    // reference size both ways, so what is laid out inside it is on screen at every shape.
    Expand = 0,
    // Scales with the window's width, its height or a blend of both (`matchWidthOrHeight`);
    // at other shapes than the reference one side of the canvas is smaller than it.
    MatchWidthOrHeight = 1,
};
template <>
struct FieldCodec<CanvasScaleMode> : BoundedEnumCodec<CanvasScaleMode, 0, 1> {};

// The root of a UI tree. Layout happens in reference units (1920 x 1080) that are scaled to
// the window; canvases draw in ascending `sortingOrder`, later ones on top at equal order. A
// canvas inside another canvas is part of the outer one's tree.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1920, 1080};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    // With MatchWidthOrHeight: 0 scales with the window's width, 1 with its height, values
    // between blend the two.
    float matchWidthOrHeight = 0.5f;

    // Window pixels per canvas unit for a window of `screenSize` pixels, of which `safe` is kept clear.
    float ScaleFactor(Vec2 screenSize, const UiSafeArea& safe = {}) const;
    // The whole window in canvas units.
    Vec2 CanvasSize(Vec2 screenSize, const UiSafeArea& safe = {}) const;
    // The part of the window the canvas lays out in, in canvas units (origin at the window's
    // bottom-left corner): the window less the safe area's bands.
    UiRect CanvasArea(Vec2 screenSize, const UiSafeArea& safe = {}) const;
    // A window point (pixels, origin bottom-left) in canvas units.
    Vec2 ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize, const UiSafeArea& safe = {}) const;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
