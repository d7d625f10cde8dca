#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace hw {

class Texture;
class Widget;

// What one draw command paints.
enum class UiDrawKind {
    Rect,      // a filled rectangle of `color`, corners rounded by `rounding`
    Gradient,  // a filled rectangle from `color` at the top to `color2` at the bottom
    Frame,     // a rectangle's outline, `thickness` pixels wide
    Circle,    // a filled circle inside the rectangle
    Line,      // a round-ended bar from `min` to `max` (its two ends, not a box), `thickness` wide
    Text,      // one line of `text`, its top-left corner at `min`
    Picture,   // `texture` drawn over the rectangle, tinted by `color`
};

// One thing to paint, in window pixels with the origin at the top-left corner and y down (the
// way the window's drawing layer counts), in the order given: later commands on top.
struct UiDrawCommand {
    UiDrawKind kind = UiDrawKind::Rect;
    Vec2 min;
    Vec2 max;
    Color color{1, 1, 1, 1};
    Color color2{1, 1, 1, 1};
    float rounding = 0;
    float thickness = 1;
    std::string text;
    float fontPixels = 0;
    bool bold = false;
    const Widget* widget = nullptr;    // the widget it shows, if any (tests pick commands by it)
    const Texture* texture = nullptr;  // what a Picture shows

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// A frame's UI, back to front.
using UiDrawList = std::vector<UiDrawCommand>;

}  // namespace hw
