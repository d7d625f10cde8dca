#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiHitTester.h"
#include "platform/ui/UiLayout.h"

namespace hw {

namespace {

constexpr size_t HistoryLength = 16;

// The controls a menu key reaches: pressable and draggable ones. The HUD's pedals act while
// held, which the keyboard and gamepad do by their own bindings.
bool Walkable(const Selectable& s) {
    return dynamic_cast<const Button*>(&s) || dynamic_cast<const Toggle*>(&s) || dynamic_cast<const Slider*>(&s);
}

// The nearest panel at or above an object, and whether the keys may walk it.
const SceneObject* PanelOf(const SceneObject& o, bool& walkable) {
    walkable = true;
    const SceneObject* found = nullptr;
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (auto* panel = p->GetComponent<Panel>()) {
            if (!found) found = p;
            if (!panel->keyNavigation) walkable = false;
        }
    }
    return found;
}

// The axis a move runs along (+1 or -1 on x or y).
struct Direction {
    bool horizontal;
    float sign;
};

Direction DirectionOf(MenuMove move) {
    switch (move) {
        case MenuMove::Left:
            return {true, -1};
        case MenuMove::Right:
            return {true, 1};
        case MenuMove::Up:
            return {false, 1};
        default:
            return {false, -1};
    }
}

}  // namespace

bool UiFocus::shown() const {
    const Selectable* s = focused.Get();
    return visible && s && s->IsInteractable();
}

std::optional<size_t> UiFocus::Neighbour(const std::vector<UiRect>& rects, size_t from, MenuMove move) {
    if (from >= rects.size() || move == MenuMove::Submit) return std::nullopt;
    const Direction d = DirectionOf(move);
    const UiRect& a = rects[from];
    const Vec2 ca = a.center();
    std::optional<size_t> best;
    float bestScore = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i == from) continue;
        const UiRect& b = rects[i];
        const Vec2 cb = b.center();
        // How far it lies that way, centre to centre; only what lies ahead counts.
        float along = d.sign * (d.horizontal ? cb.x - ca.x : cb.y - ca.y);
        // Only what starts past the middle of the control in focus and reaches further than it
        // lies that way: a wide button just above, or a small one above its right half, is no
        // step to the right.
        float nearEdge = d.horizontal ? (d.sign > 0 ? b.min.x - ca.x : ca.x - b.max.x)
                                      : (d.sign > 0 ? b.min.y - ca.y : ca.y - b.max.y);
        float farEdge = d.horizontal ? (d.sign > 0 ? b.max.x - a.max.x : a.min.x - b.min.x)
                                     : (d.sign > 0 ? b.max.y - a.max.y : a.min.y - b.min.y);
        if (along <= 0.5f || nearEdge < -0.5f || farEdge <= 0.5f) continue;
        // Sideways: the gap between the two across the move (0 when they overlap, so a
        // control in line wins over a nearer one off to the side) and the centres' offset.
        float lo = d.horizontal ? std::max(a.min.y, b.min.y) : std::max(a.min.x, b.min.x);
        float hi = d.horizontal ? std::min(a.max.y, b.max.y) : std::min(a.max.x, b.max.x);
        float gap = std::max(0.0f, lo - hi);
        // Further off to the side than ahead is another column, not a step that way: the top
        // of a column stays put rather than jump across the screen.
        if (gap > along) continue;
        float offset = std::fabs(d.horizontal ? cb.y - ca.y : cb.x - ca.x);
        float score = along + 3.0f * gap + 0.3f * offset;
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

size_t UiFocus::FirstChoice(const std::vector<UiRect>& rects, const std::vector<bool>& preferred) {
    size_t best = 0;
    auto area = [](const UiRect& r) { return r.width() * r.height(); };
    auto better = [&](size_t i, size_t than) {
        bool pi = i < preferred.size() && preferred[i], pt = than < preferred.size() && preferred[than];
        if (pi != pt) return pi;
        float ai = area(rects[i]), at = area(rects[than]);
        // Sizes within a few percent count as equal: then reading order.
        if (std::fabs(ai - at) > 0.03f * std::max(ai, at)) return ai > at;
        if (std::fabs(rects[i].max.y - rects[than].max.y) > 1) return rects[i].max.y > rects[than].max.y;
        return rects[i].min.x < rects[than].min.x;
    };
    for (size_t i = 1; i < rects.size(); ++i)
        if (better(i, best)) best = i;
    return best;
}

float UiFocus::SliderStep(const Slider& slider) {
    if (slider.wholeNumbers) return 1;
    return std::fabs(slider.maxValue - slider.minValue) / 20.0f;
}

std::vector<UiFocus::Candidate> UiFocus::Candidates(const Engine& engine) const {
    UiLayout layout;
    layout.screenSize = screenSize;
    const std::vector<UiDrawItem> items = layout.DrawList(engine);
    std::vector<Candidate> out;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* s = dynamic_cast<Selectable*>(items[i].widget);
        if (!s || !s->IsInteractable() || !Walkable(*s)) continue;
        bool walkable = true;
        const SceneObject* panel = PanelOf(*s->gameObject(), walkable);
        if (!walkable) continue;
        const float scale = items[i].canvas ? items[i].canvas->ScaleFactor(screenSize) : 1.0f;
        UiRect r{items[i].rect.min * scale, items[i].rect.max * scale};
        Vec2 c = r.center();
        if (r.width() <= 0 || r.height() <= 0 || c.x < 0 || c.y < 0 || c.x > screenSize.x || c.y > screenSize.y)
            continue;
        // Only what a click at its centre would reach: a popup's backdrop hides the screen below.
        if (UiHitTester::PickIn(items, c, screenSize).control != s) continue;
        out.push_back({s, r, panel, i});
    }
    return out;
}

std::optional<size_t> UiFocus::FromHistory(const std::vector<Candidate>& all, const std::vector<size_t>& among) {
    for (size_t h = history.size(); h-- > 0;) {
        Selectable* before = history[h].Get();
        if (!before) continue;
        for (size_t i : among)
            if (all[i].control == before) {
                history.erase(history.begin() + static_cast<std::ptrdiff_t>(h));
                return i;
            }
    }
    return std::nullopt;
}

size_t UiFocus::Choose(const std::vector<Candidate>& all, const std::vector<size_t>& among) {
    std::vector<UiRect> rects;
    std::vector<bool> preferred;
    bool anyPreferred = false;
    for (size_t i : among) {
        rects.push_back(all[i].rect);
        preferred.push_back(all[i].control->focusFirst);
        anyPreferred = anyPreferred || all[i].control->focusFirst;
    }
    // A question opens on its safe answer every time; other screens where the player left them.
    if (!anyPreferred)
        if (auto i = FromHistory(all, among)) return *i;
    return among[FirstChoice(rects, preferred)];
}

void UiFocus::MoveTo(Selectable* control) {
    if (Selectable* old = focused.Get(); old && old != control) {
        history.push_back(old);
        if (history.size() > HistoryLength) history.erase(history.begin());
    }
    focused = control;
}

void UiFocus::Update(Engine& engine) {
    Input& input = engine.input;
    if (input.lastDevice == InputDevice::Pointer) {
        // The pointer needs no focus; the screens seen since will be new to the keys.
        visible = false;
        panels.clear();
        return;
    }
    const std::vector<Candidate> all = Candidates(engine);
    std::vector<const SceneObject*> now;
    for (const auto& c : all)
        if (std::find(now.begin(), now.end(), c.panel) == now.end()) now.push_back(c.panel);

    std::optional<size_t> at;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].control == focused.Get()) at = i;

    if (!all.empty()) {
        // Controls on panels that were not there last frame and lie above the focus: a screen
        // or popup opened, and takes the focus.
        std::vector<size_t> fresh;
        if (visible)
            for (size_t i = 0; i < all.size(); ++i)
                if (std::find(panels.begin(), panels.end(), all[i].panel) == panels.end() &&
                    (!at || all[i].order > all[*at].order) && all[i].panel != (at ? all[*at].panel : nullptr))
                    fresh.push_back(i);
        if (!fresh.empty()) {
            at = Choose(all, fresh);
        } else if (!at) {
            // The focus went (its panel closed, it became unpressable): back to what had it
            // before, else the control nearest to where it was, else the screen's first choice.
            std::vector<size_t> every(all.size());
            for (size_t i = 0; i < all.size(); ++i) every[i] = i;
            at = FromHistory(all, every);
            if (!at && lastRect) {
                const Vec2 was = lastRect->center();
                float best = 0;
                for (size_t i = 0; i < all.size(); ++i) {
                    Vec2 d = all[i].rect.center() - was;
                    float dist = d.x * d.x + d.y * d.y;
                    if (!at || dist < best) {
                        at = i;
                        best = dist;
                    }
                }
            }
            if (!at) at = Choose(all, every);
        }
        if (all[*at].control != focused.Get()) MoveTo(all[*at].control);
    }
    panels = std::move(now);

    if (!visible) {
        // The first key only shows where the focus is.
        visible = true;
    } else if (!all.empty()) {
        for (MenuMove move : input.menuMoves) Play(move, all);
    }
    for (const auto& c : all)
        if (c.control == focused.Get()) lastRect = c.rect;
}

void UiFocus::Play(MenuMove move, const std::vector<Candidate>& all) {
    Selectable* s = focused.Get();
    if (!s) return;
    if (move == MenuMove::Submit) {
        if (auto* b = dynamic_cast<Button*>(s))
            b->Click();
        else if (auto* t = dynamic_cast<Toggle*>(s))
            t->Click();
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(s); slider && (move == MenuMove::Left || move == MenuMove::Right)) {
        float step = SliderStep(*slider) * (move == MenuMove::Right ? 1.0f : -1.0f);
        if (slider->maxValue < slider->minValue) step = -step;
        // In the UI step already: set at once, so two presses in a frame make two steps.
        slider->SetValue(slider->value() + step);
        return;
    }
    size_t from = 0;
    std::vector<UiRect> rects;
    for (size_t i = 0; i < all.size(); ++i) {
        rects.push_back(all[i].rect);
        if (all[i].control == s) from = i;
    }
    if (auto next = Neighbour(rects, from, move)) focused = all[*next].control;  // a move leaves no history
}

}  // namespace hw
