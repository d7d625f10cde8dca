#pragma once
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace hw {

class TypeRegistry;

// Where a widget sits inside its parent's rectangle. Anchors are fractions of the parent
// (0,0 bottom-left, 1,1 top-right); when both anchors meet, `sizeDelta` is the widget's size,
// when they span an area it is how much larger than that area the widget is. `pivot` is the
// point of the widget (fractions of its own size) that `anchoredPosition` places relative to
// the anchors, and the point it scales about.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The rectangle this layout gives inside `parent`, scaled by `scale` about the pivot.
    UiRect Place(const UiRect& parent, Vec2 scale = {1, 1}) const;
    // A layout that fills its parent exactly.
    static RectLayout Stretch();

    bool operator==(const RectLayout&) const = default;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
