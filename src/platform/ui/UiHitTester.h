#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace hw {

class Engine;
class Widget;
class Selectable;

// What a pointer at one point lands on.
struct UiHit {
    Widget* widget = nullptr;       // the topmost widget that catches hits there
    Selectable* control = nullptr;  // the control that takes the click, if it is interactable
    Vec2 canvasPoint;               // the point in the units of the hit widget's canvas
};

// Finds what a click at a window point (pixels, origin bottom-left; at the default window
// size of 1920 x 1080 these are canvas units) reaches: the topmost widget there that catches hits
// (see UiLayout for the order), and the control it belongs to, that widget's own or the
// nearest one on its object or above it. A widget that belongs to no control, or to a
// control that is not interactable, swallows the click: an overlay protects the buttons below.
class UiHitTester {
public:
    UiLayout layout;

    UiHit Pick(const Engine& engine, Vec2 point) const;
    // The same over a layout already made for a window of `screenSize` (many points, one layout).
    static UiHit PickIn(const std::vector<UiDrawItem>& items, Vec2 point, Vec2 screenSize);
    // What a player's click at `point` does: a button is clicked, a toggle flipped, a slider
    // set to the point's position along it; each as a UI event of the next UI step. Returns
    // the control reached, or nullptr.
    Selectable* Click(const Engine& engine, Vec2 point) const;
};

}  // namespace hw
