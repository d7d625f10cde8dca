/*
 * Turns a window point into the widget and control under it, and a click into a call on that
 * control. Click goes through Pick, which builds a fresh draw list from the layout and hands it to
 * PickIn; ControlOf then finds who answers for the widget hit.
 */
#include "platform/ui/UiHitTester.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace hw {

namespace {
Selectable* ControlOf(Widget& w) {
    // A switched-off control is passed over and the search goes on; an enabled but
    // non-interactable one ends it with nullptr.
    if (auto* own = dynamic_cast<Selectable*>(&w); own && own->IsActiveAndEnabled())
        return own->interactable() ? own : nullptr;
    for (SceneObject* o = w.gameObject(); o; o = o->parent()) {
        for (auto* s : o->GetComponents<Selectable>())
            if (s->IsActiveAndEnabled()) return s->interactable() ? s : nullptr;
        if (!o->GetComponents<Canvas>().empty()) break;  // controls do not reach across canvases
    }
    return nullptr;
}
}  // namespace

UiHit UiHitTester::Pick(const Engine& engine, Vec2 point) const {
    return PickIn(layout.DrawList(engine), point, layout.screenSize);
}

UiHit UiHitTester::PickIn(const std::vector<UiDrawItem>& items, Vec2 point, Vec2 screenSize) {
    // The list runs back to front, so walking it in reverse meets the topmost widget first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Vec2 p{point.x / it->scale, point.y / it->scale};
        if (!it->widget->raycastTarget || !it->rect.Contains(p)) continue;
        return {it->widget, ControlOf(*it->widget), p};
    }
    return {};
}

Selectable* UiHitTester::Click(const Engine& engine, Vec2 point) const {
    UiHit hit = Pick(engine, point);
    if (!hit.control) return nullptr;
    if (auto* b = dynamic_cast<Button*>(hit.control)) {
        b->Click();
    } else if (auto* t = dynamic_cast<Toggle*>(hit.control)) {
        t->Click();
    } else if (auto* s = dynamic_cast<Slider*>(hit.control)) {
        if (auto r = layout.RectOf(engine, *s); r && r->width() > 0) {
            // Both values are in canvas units: with the left edge at 100 and width 200, a point at
            // 150 gives 0.25, so a 0 to 10 slider goes to 2.5.
            float f = Mathf::Clamp01((hit.canvasPoint.x - r->min.x) / r->width());
            s->Drag(s->minValue + (s->maxValue - s->minValue) * f);
        }
    }
    return hit.control;
}

}  // namespace hw
