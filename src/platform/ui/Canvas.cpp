/*
 * Converts between window pixels and canvas units. ScaleFactor decides the pixels per unit, and
 * the other conversions divide by it, so they agree as long as they get the same window size and
 * safe area.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace hw {

float Canvas::ScaleFactor(Vec2 screenSize, const UiSafeArea& safe) const {
    // Written as a negated test so that not-a-number sizes also end up at scale 1.
    if (!(screenSize.x > 0) || !(screenSize.y > 0) || !(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return 1.0f;
    const UiSafeArea s = safe.Clamped();
    const float usableHeight = screenSize.y * (1 - s.top - s.bottom);
    if (scaleMode == CanvasScaleMode::Expand)
        return std::min(screenSize.x / referenceResolution.x, usableHeight / referenceResolution.y);
    // Blend in log space so that halving one side and doubling the other cancel out.
    float w = std::log2(screenSize.x / referenceResolution.x);
    // With a 1920 x 1080 reference, a 3840 x 1080 window and no bands, w is 1 and h is 0; an even
    // blend gives 2^0.5, about 1.41.
    float h = std::log2(usableHeight / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(w + (h - w) * m);
}

Vec2 Canvas::CanvasSize(Vec2 screenSize, const UiSafeArea& safe) const {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return referenceResolution;
    float s = ScaleFactor(screenSize, safe);
    return {screenSize.x / s, screenSize.y / s};
}

UiRect Canvas::CanvasArea(Vec2 screenSize, const UiSafeArea& safe) const {
    Vec2 size = CanvasSize(screenSize, safe);
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return {{0, 0}, size};
    const UiSafeArea s = safe.Clamped();
    // The bands are fractions of the height: a bottom of 0.1 on a 1080 unit canvas starts the area
    // at 108.
    return {{0, size.y * s.bottom}, {size.x, size.y * (1 - s.top)}};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize, const UiSafeArea& safe) const {
    float s = ScaleFactor(screenSize, safe);
    return {screenPoint.x / s, screenPoint.y / s};
}

void Canvas::Reflect(TypeRegistry& types) {
    types.Component<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace hw
