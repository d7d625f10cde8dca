#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace hw {

class TypeRegistry;

// The root of a UI tree. Layout happens in reference units (1920 x 1080) that are scaled to
// the window; canvases draw in ascending `sortingOrder`, later ones on top at equal order. A
// canvas inside another canvas is part of the outer one's tree.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1920, 1080};
    // 0 scales with the window's width, 1 with its height, values between blend the two.
    float matchWidthOrHeight = 0.5f;

    // Window pixels per canvas unit for a window of `screenSize` pixels.
    float ScaleFactor(Vec2 screenSize) const;
    // The canvas area in canvas units for a window of `screenSize` pixels.
    Vec2 CanvasSize(Vec2 screenSize) const;
    // A window point (pixels, origin bottom-left) in canvas units.
    Vec2 ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize) const;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
