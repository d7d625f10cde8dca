#pragma once
#include "platform/ads/AdTypes.h"
#include "platform/ads/MainAdSimulation.h"
#include "platform/core/Math.h"
#include "platform/ui/UiDrawBuilder.h"
#include "platform/ui/UiDrawList.h"

namespace hw {

// What the desktop draws over the game's own UI: the test card of a full-screen ad of the
// simulated networks, their banners as marked strips, and the bar of a scene that is loading.
// Pure layout, no window, so the card's close button can be checked headless.
class OverlayBuilder {
public:
    // Where the parts of the test card sit in a window.
    struct CardLayout {
        PixelRect card;   // the marked card in the middle
        PixelRect close;  // its close button, top right
    };

    explicit OverlayBuilder(const UiDrawBuilder& text) : text(text) {}

    static CardLayout LayoutCard(Vec2 windowSize);
    // The player may close the card once its countdown has run out.
    static bool CanClose(const AdCard& card) { return card.secondsRemaining <= 0; }
    // The whole seconds the countdown shows (rounded up, so it reads 1 until the very end).
    static int CountdownSeconds(const AdCard& card);
    // A full-screen test card over everything: "TEST AD", who serves it, what it pays, the
    // countdown and the close button (pressed look while `closePressed`). With `keyFocus` (the
    // keyboard or a gamepad in use) the close button, once it may close, wears the focus ring.
    void AddCard(UiDrawList& out, const AdCard& card, Vec2 windowSize, bool closePressed, bool keyFocus = false) const;

    // Where a banner of a size and position sits: sizes in density-independent pixels, with
    // the window taken as a landscape phone 540 of them tall.
    static PixelRect BannerRect(const BannerState& banner, Vec2 windowSize);
    // A banner: a strip marked "TEST AD" at its place.
    void AddBanner(UiDrawList& out, const BannerState& banner, Vec2 windowSize) const;

    // A dimmed window with a progress bar and its percentage, `progress` in [0, 1].
    void AddLoading(UiDrawList& out, float progress, Vec2 windowSize) const;

private:
    const UiDrawBuilder& text;
};

}  // namespace hw
