#include "platform/ui/RectLayout.h"

#include <utility>

#include "platform/core/TypeRegistry.h"

namespace hw {

UiRect RectLayout::Place(const UiRect& parent, Vec2 scale) const {
    Vec2 ps = parent.size();
    Vec2 aMin{parent.min.x + anchorMin.x * ps.x, parent.min.y + anchorMin.y * ps.y};
    Vec2 aMax{parent.min.x + anchorMax.x * ps.x, parent.min.y + anchorMax.y * ps.y};
    Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    // The pivot sits at the same fraction of the anchor area, moved by anchoredPosition.
    Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                  aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    Vec2 scaled{size.x * scale.x, size.y * scale.y};
    UiRect r;
    r.min = {pivotPos.x - scaled.x * pivot.x, pivotPos.y - scaled.y * pivot.y};
    r.max = {r.min.x + scaled.x, r.min.y + scaled.y};
    // A negative size or scale flips the rectangle; keep min below max for hit tests.
    if (r.min.x > r.max.x) std::swap(r.min.x, r.max.x);
    if (r.min.y > r.max.y) std::swap(r.min.y, r.max.y);
    return r;
}

RectLayout RectLayout::Stretch() {
    RectLayout l;
    l.anchorMin = {0, 0};
    l.anchorMax = {1, 1};
    l.sizeDelta = {0, 0};
    return l;
}

void RectLayout::Reflect(TypeRegistry& types) {
    types.Record<RectLayout>("RectLayout")
        .Field("anchorMin", &RectLayout::anchorMin)
        .Field("anchorMax", &RectLayout::anchorMax)
        .Field("pivot", &RectLayout::pivot)
        .Field("anchoredPosition", &RectLayout::anchoredPosition)
        .Field("sizeDelta", &RectLayout::sizeDelta);
}

}  // namespace hw
