#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace hw {

float Canvas::ScaleFactor(Vec2 screenSize) const {
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    // Blend in log space so that halving one side and doubling the other cancel out.
    float w = std::log2(screenSize.x / referenceResolution.x);
    float h = std::log2(screenSize.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(w + (h - w) * m);
}

Vec2 Canvas::CanvasSize(Vec2 screenSize) const {
    float s = ScaleFactor(screenSize);
    if (screenSize.x <= 0 || screenSize.y <= 0) return referenceResolution;
    return {screenSize.x / s, screenSize.y / s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize) const {
    float s = ScaleFactor(screenSize);
    return {screenPoint.x / s, screenPoint.y / s};
}

void Canvas::Reflect(TypeRegistry& types) {
    types.Component<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace hw
