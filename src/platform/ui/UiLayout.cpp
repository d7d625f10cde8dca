/*
 * Builds the flat, back-to-front list of widget rectangles for a window size. DrawList gathers the
 * outermost enabled canvases, sorts them, and lets Walk descend each one, carrying a Frame that
 * maps unscaled local space onto the canvas. The canvas's pixel scale is stamped on its items
 * afterwards. RectOf builds the whole list again for a single lookup, so callers with many queries
 * do better to keep one list.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace hw {

namespace {

// A rectangle in an object's own (unscaled) space and how that space maps onto the canvas.
struct Frame {
    UiRect local;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};

    Vec2 Map(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
    UiRect MapRect(const UiRect& r) const {
        UiRect out{Map(r.min), Map(r.max)};
        // A negative scale mirrors the corners; swapping them back keeps min below max, which
        // UiRect::Contains relies on.
        if (out.min.x > out.max.x) std::swap(out.min.x, out.max.x);
        if (out.min.y > out.max.y) std::swap(out.min.y, out.max.y);
        return out;
    }
};

Canvas* EnabledCanvas(const SceneObject& o) {
    for (auto* c : o.GetComponents<Canvas>())
        if (c->enabled()) return c;
    return nullptr;
}

// Counts switched-off canvases too, so a canvas nested under one never becomes a root of its own.
bool HasCanvasAbove(const SceneObject& o) {
    for (SceneObject* p = o.parent(); p; p = p->parent())
        if (!p->GetComponents<Canvas>().empty()) return true;
    return false;
}

void Walk(SceneObject& o, const Frame& parent, const Canvas* canvas, bool isRoot, std::vector<UiDrawItem>& out) {
    if (!o.activeInHierarchy()) return;
    // A switched-off canvas hides everything below it.
    if (!isRoot && !o.GetComponents<Canvas>().empty() && !EnabledCanvas(o)) return;
    Vec3 s3 = o.transform().localScale;
    Vec2 objScale{s3.x, s3.y};
    std::optional<Frame> own;
    const RectLayout* shared = nullptr;  // the first layout on this object that was set
    for (auto* w : o.GetComponents<Widget>())
        if (!(w->rect == RectLayout{})) {
            shared = &w->rect;
            break;
        }
    for (auto* w : o.GetComponents<Widget>()) {
        // Only a widget still at the default layout borrows the shared one; with no layout set on
        // the object, it keeps the default.
        const RectLayout& layout = (shared && w->rect == RectLayout{}) ? *shared : w->rect;
        UiRect local = layout.Place(parent.local);
        // Scale about the pivot in the parent's space, then on through the parent's mapping.
        Vec2 c{local.min.x + local.width() * layout.pivot.x, local.min.y + local.height() * layout.pivot.y};
        Frame f;
        f.local = local;
        f.scale = {parent.scale.x * objScale.x, parent.scale.y * objScale.y};
        // This offset keeps the pivot fixed: with an unscaled parent, pivot x 100 and scale 2 it
        // is -100, so 100 maps to 100 and 150 to 200.
        f.offset = {parent.offset.x + c.x * (1 - objScale.x) * parent.scale.x,
                    parent.offset.y + c.y * (1 - objScale.y) * parent.scale.y};
        // Taken before the enabled check, so a disabled first widget still frames the children.
        if (!own) own = f;
        if (w->enabled()) out.push_back({w, f.MapRect(local), canvas});
    }
    // Children of the root lay out in the canvas area itself, whatever widgets or scale the root
    // has. Elsewhere, an object without widgets passes its parent's frame on.
    const Frame& childFrame = (isRoot || !own) ? parent : *own;
    for (int i = 0; i < o.childCount(); ++i) Walk(*o.GetChild(i), childFrame, canvas, false, out);
}

}  // namespace

UiSafeArea UiLayout::SafeArea(const Engine& engine) const { return safeArea ? *safeArea : engine.uiSafeArea; }

std::vector<UiDrawItem> UiLayout::DrawList(const Engine& engine) const {
    std::vector<Canvas*> roots;
    engine.VisitAll([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        Canvas* c = EnabledCanvas(o);
        if (c && !HasCanvasAbove(o)) roots.push_back(c);
    });
    // The sort must be stable, or canvases with equal sorting orders would lose the order in which
    // they were visited.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiDrawItem> out;
    const UiSafeArea safe = SafeArea(engine);
    for (Canvas* c : roots) {
        Frame f;
        f.local = c->CanvasArea(screenSize, safe);
        const size_t first = out.size();
        Walk(*c->gameObject(), f, c, true, out);
        const float scale = c->ScaleFactor(screenSize, safe);
        // Starts at this root's first item, leaving earlier canvases' scales alone; items of
        // nested canvases get the root's scale too.
        for (size_t i = first; i < out.size(); ++i) out[i].scale = scale;
    }
    return out;
}

std::optional<UiRect> UiLayout::RectOf(const Engine& engine, const Widget& widget) const {
    for (const auto& item : DrawList(engine))
        if (item.widget == &widget) return item.rect;
    return std::nullopt;
}

}  // namespace hw
