#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widget.h"

namespace hw {

class Engine;
class Image;
class Panel;
class Slider;
class Toggle;

// A rectangle in window pixels, origin top-left, y down.
struct PixelRect {
    Vec2 min;
    Vec2 max;

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A command of `kind` over `r` in one colour (both ends of a gradient alike).
UiDrawCommand FillCommand(UiDrawKind kind, const PixelRect& r, Color color, const Widget* widget = nullptr,
                          float rounding = 0);

// A filled circle of `radius` pixels about `centre`.
UiDrawCommand CircleCommand(Vec2 centre, float radius, Color color, const Widget* widget = nullptr);

// A bar with round ends from `from` to `to`, `width` pixels wide, turned any way. Nothing is
// added for ends or a width that are not numbers, or a width of zero or less.
void AddLine(UiDrawList& out, Vec2 from, Vec2 to, float width, Color color, const Widget* widget = nullptr);

// A widget that draws its own shapes (a dial, a gauge) rather than a plain panel, image or
// label: the builder hands it its rectangle in window pixels and the canvas scale (pixels
// per canvas unit), and it appends what it shows, back to front.
class PaintedWidget : public Widget {
public:
    virtual void Paint(UiDrawList& out, const PixelRect& rect, float scale) const = 0;
};

// Turns the laid-out UI of every canvas into draw commands in window pixels: panels, images
// (a sprite's generated look or a plain colour), labels broken into lines and aligned, and
// the looks of buttons, sliders and toggles in their normal, pressed and non-interactable
// states. No window is needed, so what the player sees can be checked headless.
class UiDrawBuilder {
public:
    // The width in pixels of `text` at `fontPixels` (the window's font decides).
    using Measure = std::function<float(std::string_view text, float fontPixels, bool bold)>;

    // Without a measure, every character is 0.5 em wide (tests).
    explicit UiDrawBuilder(Measure measure = {});

    // The ring round the control that has the keyboard and gamepad focus, and its dark edge.
    static constexpr Color FocusRingColor{1.0f, 0.82f, 0.16f, 1};
    static constexpr Color FocusEdgeColor{0.05f, 0.05f, 0.08f, 0.9f};

    // Line height as a share of the font size.
    static constexpr float LineSpacing = 1.17f;

    // Every widget the layout draws for a window of `windowSize` pixels, back to front.
    UiDrawList Build(const Engine& engine, Vec2 windowSize) const;

    // A label's lines: broken at spaces to fit `rect`, placed by `alignment`, appended to `out`.
    void AddText(UiDrawList& out, const PixelRect& rect, std::string_view text, float fontPixels,
                 TextAlignment alignment, Color color, bool bold, const Widget* widget = nullptr) const;
    // The lines `text` breaks into at `fontPixels` within `width` pixels (explicit line breaks kept).
    std::vector<std::string> WrapLines(std::string_view text, float fontPixels, float width, bool bold) const;
    // The measured width of one line.
    float TextWidth(std::string_view text, float fontPixels, bool bold) const;
    // The keyboard and gamepad focus ring round `r` (window pixels), sized for `scale` pixels
    // per canvas unit; drawn for the control in focus, and for controls drawn outside the canvases.
    static void AddFocusRing(UiDrawList& out, const PixelRect& r, float scale, const Widget* widget = nullptr);

private:
    void AddItem(UiDrawList& out, const UiDrawItem& item, Vec2 windowSize) const;
    void AddImage(UiDrawList& out, const Image& image, PixelRect r, float scale) const;
    void AddPanel(UiDrawList& out, const Panel& panel, PixelRect r, float scale) const;
    void AddSlider(UiDrawList& out, const Slider& slider, PixelRect r) const;
    void AddToggle(UiDrawList& out, const Toggle& toggle, PixelRect r) const;
    void AddFocusRing(UiDrawList& out, const UiDrawItem& item, Vec2 windowSize) const;

    Measure measure;
};

}  // namespace hw
