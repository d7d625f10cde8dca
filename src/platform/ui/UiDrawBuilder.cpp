/*
 * Walks the widgets in layout order and appends draw commands for each, so the order of the list
 * is the order of painting. Build asks the layout for its items, AddItem converts each rectangle
 * to window pixels and picks the drawing method by widget type, and those methods build on
 * FillCommand. Buttons have no drawing of their own: an image or panel takes its tint from the
 * control on the same object. Sliders and toggles draw themselves with their own tint. The focus
 * ring is held back until the end so that nothing covers it.
 */
#include "platform/ui/UiDrawBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFocus.h"

namespace hw {

namespace {

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Lighter (amount > 0) or darker (amount < 0), alpha kept.
Color Shade(Color c, float amount) {
    // Lightening moves a channel towards 1 and darkening scales it towards 0, so inputs from 0 to
    // 1 stay in range for amounts from -1 to 1. For 0.5, an amount of 0.12 gives 0.56 and -0.15
    // gives 0.425.
    auto f = [amount](float v) { return amount >= 0 ? v + (1 - v) * amount : v * (1 + amount); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// The layout counts y upwards and the window downwards, so the top pixel edge comes from max.y. In
// a window 600 high at scale 2, y from 10 to 50 becomes 500 to 580.
PixelRect ToPixels(const UiRect& r, float scale, Vec2 window) {
    return {{r.min.x * scale, window.y - r.max.y * scale}, {r.max.x * scale, window.y - r.min.y * scale}};
}

// The tint a control puts on the graphics of its own object (its pressed and disabled looks).
// Controls themselves draw nothing there; the image or panel beside them is their face.
const Selectable* ControlOf(const Widget& graphic) {
    const SceneObject* o = graphic.gameObject();
    if (!o) return nullptr;
    // The first enabled control wins. One that is enabled but not interactable still counts, which
    // is how its disabled colour reaches the image.
    for (const Selectable* s : o->GetComponents<Selectable>())
        if (s->enabled()) return s;
    return nullptr;
}

Color ControlTint(const Widget& graphic) {
    const Selectable* s = ControlOf(graphic);
    return s ? s->CurrentColor() : Color{1, 1, 1, 1};
}

size_t CodePoints(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (those of the form 10xxxxxx), so a
    // two-byte letter counts once.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                             [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace

UiDrawCommand FillCommand(UiDrawKind kind, const PixelRect& r, Color color, const Widget* widget, float rounding) {
    UiDrawCommand c;
    c.kind = kind;
    c.min = r.min;
    c.max = r.max;
    c.color = color;
    c.color2 = color;
    c.rounding = rounding;
    c.widget = widget;
    return c;
}

UiDrawCommand CircleCommand(Vec2 centre, float radius, Color color, const Widget* widget) {
    return FillCommand(UiDrawKind::Circle,
                       {{centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius}}, color, widget);
}

void AddLine(UiDrawList& out, Vec2 from, Vec2 to, float width, Color color, const Widget* widget) {
    auto finite = [](float v) { return std::isfinite(v); };
    // The finite test on the width is needed beside the comparison, because NaN <= 0 is false and
    // would pass.
    if (!finite(from.x) || !finite(from.y) || !finite(to.x) || !finite(to.y) || !finite(width) || width <= 0 ||
        color.a <= 0)
        return;
    UiDrawCommand c;
    c.kind = UiDrawKind::Line;
    c.min = from;
    c.max = to;
    c.color = color;
    c.color2 = color;
    c.thickness = width;
    c.widget = widget;
    out.push_back(std::move(c));
}

UiDrawBuilder::UiDrawBuilder(Measure m) : measure(std::move(m)) {}

float UiDrawBuilder::TextWidth(std::string_view text, float fontPixels, bool bold) const {
    if (measure) return measure(text, fontPixels, bold);
    // Ten characters at 20 pixels come to 100 pixels, whether bold or not.
    return static_cast<float>(CodePoints(text)) * fontPixels * 0.5f;
}

// Cuts the text at line breaks, then fills each line word by word until the next word no longer
// fits. With 10 pixels a character and a width of 70, "one two three" gives "one two" (70) and
// "three". Empty text gives one empty line, and a blank line in the text stays as an empty entry.
std::vector<std::string> UiDrawBuilder::WrapLines(std::string_view text, float fontPixels, float width,
                                                  bool bold) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string line;
        // Marks that the line has had its first word, which may itself be empty. Testing for an
        // empty line instead would lose leading spaces.
        bool any = false;
        size_t pos = 0;
        // The end position is included so that a paragraph ending in a space yields one last empty
        // word, which keeps that space.
        while (pos <= paragraph.size()) {
            size_t space = paragraph.find(' ', pos);
            std::string_view word =
                paragraph.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
            if (!any) {
                line = std::string(word);
                any = true;
            } else {
                // A width of zero or less turns wrapping off. The hundredth of a pixel absorbs
                // float rounding, so a label exactly as wide as its text does not break.
                std::string candidate = line + " " + std::string(word);
                // A word wider than the label stays whole on a line of its own.
                if (width <= 0 || TextWidth(candidate, fontPixels, bold) <= width + 0.01f) {
                    line = std::move(candidate);
                } else {
                    lines.push_back(std::move(line));
                    line = std::string(word);
                }
            }
            if (space == std::string_view::npos) break;
            pos = space + 1;
        }
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void UiDrawBuilder::AddText(UiDrawList& out, const PixelRect& rect, std::string_view text, float fontPixels,
                            TextAlignment alignment, Color color, bool bold, const Widget* widget) const {
    if (text.empty() || fontPixels <= 0 || color.a <= 0) return;
    std::vector<std::string> lines = WrapLines(text, fontPixels, rect.width(), bold);
    // Relies on TextAlignment listing its values row by row, three to a row: MiddleRight is 5, so
    // row 1 and column 2. Reordering the enum would misplace labels.
    const int a = static_cast<int>(alignment);
    const int row = a / 3;  // upper, middle, lower
    const int col = a % 3;  // left, centre, right
    const float lineHeight = fontPixels * LineSpacing;
    const float total = lineHeight * static_cast<float>(lines.size());
    float y = rect.min.y;
    // Two lines at 20 pixels take 46.8, so in a rectangle 100 high they start 26.6 below its top.
    // Text taller than the rectangle spills out evenly at both ends here, and upwards when aligned
    // to the bottom.
    if (row == 1) y = rect.min.y + (rect.height() - total) * 0.5f;
    if (row == 2) y = rect.max.y - total;
    for (auto& line : lines) {
        // An empty line adds no command but still moves y on, which keeps the gap of a blank line.
        if (!line.empty()) {
            float w = TextWidth(line, fontPixels, bold);
            float x = rect.min.x;
            if (col == 1) x = rect.min.x + (rect.width() - w) * 0.5f;
            if (col == 2) x = rect.max.x - w;
            UiDrawCommand c = FillCommand(UiDrawKind::Text, {{x, y}, {x + w, y + lineHeight}}, color, widget);
            c.text = std::move(line);
            c.fontPixels = fontPixels;
            c.bold = bold;
            out.push_back(std::move(c));
        }
        y += lineHeight;
    }
}

UiDrawList UiDrawBuilder::Build(const Engine& engine, Vec2 windowSize) const {
    UiLayout layout;
    layout.screenSize = windowSize;
    UiDrawList out;
    const Selectable* focused = engine.focus.shown() ? engine.focus.current() : nullptr;
    std::optional<UiDrawItem> focusItem;
    for (const UiDrawItem& item : layout.DrawList(engine)) {
        AddItem(out, item, windowSize);
        // Only remembered here; adding the ring now would let later widgets paint over it.
        if (focused && item.widget == focused) focusItem = item;
    }
    if (focusItem) AddFocusRing(out, *focusItem, windowSize);
    return out;
}

void UiDrawBuilder::AddFocusRing(UiDrawList& out, const UiDrawItem& item, Vec2 windowSize) const {
    const float scale = item.canvas ? item.canvas->ScaleFactor(windowSize) : 1.0f;
    AddFocusRing(out, ToPixels(item.rect, scale, windowSize), scale, item.widget);
}

void UiDrawBuilder::AddFocusRing(UiDrawList& out, const PixelRect& r, float scale, const Widget* widget) {
    // Over everything, a bright band in a dark edge round the control in focus, so it reads on
    // light buttons and dark backdrops alike.
    const float gap = std::max(3.0f, 7.0f * scale), band = std::max(3.0f, 6.0f * scale);
    // The corner radius grows with the distance from the control, so the ring runs parallel to a
    // rounded corner. For a control of 100 by 60 at scale 1 the base is 12 and the gap 7; the ring
    // lies 10 out and gets 19 + 10 - 7 = 22.
    const float rounding = std::min(std::min(r.width(), r.height()) * 0.2f, 12.0f * scale) + gap;
    auto ring = [&](float grow, float thickness, Color color) {
        UiDrawCommand c =
            FillCommand(UiDrawKind::Frame, {{r.min.x - grow, r.min.y - grow}, {r.max.x + grow, r.max.y + grow}}, color,
                        widget, rounding + grow - gap);
        c.thickness = thickness;
        out.push_back(std::move(c));
    };
    // The edge goes first and is thicker than the band on the same outline: 9 against 6 pixels at
    // scale 1. Swapping the two calls would bury the bright band.
    ring(gap + band * 0.5f, band + 2 * std::max(1.0f, scale * 1.5f), FocusEdgeColor);
    ring(gap + band * 0.5f, band, FocusRingColor);
}

void UiDrawBuilder::AddItem(UiDrawList& out, const UiDrawItem& item, Vec2 windowSize) const {
    const float scale = item.scale;
    const PixelRect r = ToPixels(item.rect, scale, windowSize);
    // A collapsed rectangle draws nothing, and a PaintedWidget is then not asked to paint at all.
    if (r.width() <= 0 || r.height() <= 0) return;
    const Widget* w = item.widget;
    // The first matching type handles the widget and ends the method, so a type deriving from two
    // of these would be drawn as the earlier one.
    if (auto* painted = dynamic_cast<const PaintedWidget*>(w)) return painted->Paint(out, r, scale);
    if (auto* image = dynamic_cast<const Image*>(w)) return AddImage(out, *image, r, scale);
    if (auto* panel = dynamic_cast<const Panel*>(w)) return AddPanel(out, *panel, r, scale);
    if (auto* text = dynamic_cast<const Text*>(w)) {
        bool bold = text->fontStyle == FontStyle::Bold || text->fontStyle == FontStyle::BoldAndItalic;
        return AddText(out, r, text->text, static_cast<float>(text->fontSize) * scale, text->alignment, text->color,
                       bold, w);
    }
    if (auto* slider = dynamic_cast<const Slider*>(w)) return AddSlider(out, *slider, r);
    if (auto* toggle = dynamic_cast<const Toggle*>(w)) return AddToggle(out, *toggle, r);
    // A button is drawn through the image or panel of its object.
}

void UiDrawBuilder::AddImage(UiDrawList& out, const Image& image, PixelRect r, float scale) const {
    // Colours combine by multiplying, so a pressed tint of 0.78 turns a channel of 0.5 into 0.39,
    // and a zero alpha in any factor hides the image.
    Color c = Times(image.color, ControlTint(image));
    const Sprite* sprite = image.sprite;
    const Texture* texture = sprite ? sprite->texture : nullptr;
    if (sprite) c = Times(c, sprite->color);
    if (texture) c = Times(c, texture->tint);
    if (c.a <= 0 || image.fillAmount() <= 0) return;
    if (image.preserveAspect && texture && texture->width > 0 && texture->height > 0) {
        // Fit the picture inside the rectangle, centred.
        float aspect = static_cast<float>(texture->width) / static_cast<float>(texture->height);
        // A picture twice as wide as high in a 100 by 100 rectangle gets w = min(100, 200) = 100
        // and h = 50, leaving 25 pixels free above and below.
        float w = std::min(r.width(), r.height() * aspect), h = w / aspect;
        Vec2 mid{(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
        r = {{mid.x - w * 0.5f, mid.y - h * 0.5f}, {mid.x + w * 0.5f, mid.y + h * 0.5f}};
    }
    // Applied after the aspect fit, so the share is taken of the fitted width and measured from
    // its left edge: a quarter of 100 pixels starting at 20 ends at 45.
    r.max.x = r.min.x + r.width() * image.fillAmount();
    if (texture && texture->pattern != "gradient" && texture->pattern != "flat") {
        // A picture: its texture over the rectangle, tinted.
        UiDrawCommand p = FillCommand(UiDrawKind::Picture, r, c, &image);
        p.texture = texture;
        out.push_back(p);
        return;
    }
    if (texture && texture->pattern == "gradient") {
        UiDrawCommand g = FillCommand(UiDrawKind::Gradient, r, c, &image);
        // The bottom colour is multiplied up afresh because c already contains the texture's first
        // tint. The sprite cannot be null here, since the texture was reached through it.
        g.color2 = Times(Times(image.color, ControlTint(image)), Times(sprite->color, texture->tint2));
        out.push_back(g);
        return;
    }
    // Reached by a sprite with no texture or a "flat" one, and by a plain image that serves as a
    // control's face. Other images without a sprite fall through to the flat rectangle.
    if (sprite || ControlOf(image)) {
        // Pictures are made here, not loaded: a soft vertical shade with rounded corners, so
        // buttons and icons read as objects rather than flat boxes.
        UiDrawCommand g = FillCommand(UiDrawKind::Gradient, r, c, &image);
        g.color = Shade(c, 0.12f);
        g.color2 = Shade(c, -0.15f);
        // A fifth of the shorter side, capped at 12 canvas units: a 200 by 40 button at scale 1
        // gets 8 pixels.
        g.rounding = std::min(std::min(r.width(), r.height()) * 0.2f, 12.0f * scale);
        out.push_back(g);
        return;
    }
    out.push_back(FillCommand(UiDrawKind::Rect, r, c, &image));
}

void UiDrawBuilder::AddPanel(UiDrawList& out, const Panel& panel, PixelRect r, float scale) const {
    // A panel beside a control takes on its pressed and disabled tint just as an image does.
    Color c = Times(panel.color, ControlTint(panel));
    if (c.a <= 0) return;
    out.push_back(FillCommand(UiDrawKind::Rect, r, c, &panel));
}

void UiDrawBuilder::AddSlider(UiDrawList& out, const Slider& slider, PixelRect r) const {
    const Color tint = slider.CurrentColor();
    const float t = slider.normalizedValue();
    const float trackH = std::max(4.0f, r.height() * 0.35f);
    const float midY = (r.min.y + r.max.y) * 0.5f;
    const float knob = r.height();
    // The knob stays inside the slider at both ends.
    const float left = r.min.x + knob * 0.5f, right = r.max.x - knob * 0.5f;
    // In a slider 200 wide and 20 high the knob's centre travels from 10 to 190, so half way is
    // 100. If the slider is narrower than it is high, the travel is held at 0 and the knob stays
    // put.
    const float x = left + std::max(0.0f, right - left) * t;
    PixelRect track{{r.min.x, midY - trackH * 0.5f}, {r.max.x, midY + trackH * 0.5f}};
    UiDrawCommand back = FillCommand(UiDrawKind::Rect, track, Times({0.15f, 0.15f, 0.15f, 0.85f}, tint), &slider);
    back.rounding = trackH * 0.5f;
    out.push_back(back);
    UiDrawCommand fill =
        FillCommand(UiDrawKind::Rect, {track.min, {x, track.max.y}}, Times({0.18f, 0.66f, 0.31f, 1}, tint), &slider);
    fill.rounding = trackH * 0.5f;
    // The fill ends at the knob's centre, and the knob is added after it to cover that end.
    if (fill.width() > 0) out.push_back(fill);
    out.push_back(FillCommand(UiDrawKind::Circle, {{x - knob * 0.5f, r.min.y}, {x + knob * 0.5f, r.max.y}},
                              Times({1, 1, 1, 1}, tint), &slider));
}

void UiDrawBuilder::AddToggle(UiDrawList& out, const Toggle& toggle, PixelRect r) const {
    const Color tint = toggle.CurrentColor();
    const float side = std::min(r.width(), r.height());
    // The box is the largest square that fits, set at the left and centred vertically: 100 by 40
    // gives a 40 pixel box, leaving the rest of the width empty.
    PixelRect box{{r.min.x, r.min.y + (r.height() - side) * 0.5f},
                  {r.min.x + side, r.min.y + (r.height() + side) * 0.5f}};
    UiDrawCommand b = FillCommand(UiDrawKind::Rect, box, Times({1, 1, 1, 1}, tint), &toggle);
    b.rounding = side * 0.15f;
    out.push_back(b);
    UiDrawCommand edge = FillCommand(UiDrawKind::Frame, box, Times({0.2f, 0.2f, 0.2f, 1}, tint), &toggle);
    edge.rounding = b.rounding;
    edge.thickness = std::max(1.0f, side * 0.06f);
    out.push_back(edge);
    if (toggle.isOn()) {
        // The inset applies on all four sides, so a 50 pixel box has 11 pixels round a mark 28
        // wide.
        float inset = side * 0.22f;
        UiDrawCommand check = FillCommand(
            UiDrawKind::Rect, {{box.min.x + inset, box.min.y + inset}, {box.max.x - inset, box.max.y - inset}},
            Times({0.18f, 0.66f, 0.31f, 1}, tint), &toggle);
        check.rounding = side * 0.08f;
        out.push_back(check);
    }
}

}  // namespace hw
