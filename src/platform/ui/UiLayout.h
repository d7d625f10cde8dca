#pragma once
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSafeArea.h"

namespace hw {

class Engine;
class Canvas;
class Widget;

// One widget to draw, with its rectangle in canvas units.
struct UiDrawItem {
    Widget* widget = nullptr;
    UiRect rect;
    const Canvas* canvas = nullptr;
    float scale = 1;  // window pixels per canvas unit of its canvas
};

// Lays the UI out for a window size: what the desktop backend draws and what hit tests see.
// Canvases go back to front by sorting order (scene order breaks ties); inside a canvas,
// parents before children and earlier siblings before later ones, so later ones are on top.
// An object's scale (x, y) scales its widgets about their pivots, and its children with them.
class UiLayout {
public:
    // The window in pixels; at the reference size a window pixel is a canvas unit.
    Vec2 screenSize{1920, 1080};
    // The bands kept clear (the banner strip); unset, the engine's of this frame.
    std::optional<UiSafeArea> safeArea;

    UiSafeArea SafeArea(const Engine& engine) const;

    // Every enabled widget on an active object under an active, enabled canvas, back to front.
    std::vector<UiDrawItem> DrawList(const Engine& engine) const;
    // Where one widget is now, or nothing when it is not drawn.
    std::optional<UiRect> RectOf(const Engine& engine, const Widget& widget) const;
};

}  // namespace hw
