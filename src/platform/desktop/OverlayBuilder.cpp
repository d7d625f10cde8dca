/*
 * Lays out the overlays as commands appended to a draw list, each later command lying over the
 * earlier ones. Positions are pixels with y growing downwards, and most sizes are written for a
 * window 1080 high and scaled by Unit. The static layout methods work out rectangles from the
 * window size alone, and the Add methods draw from those same rectangles, so a hit test against
 * LayoutCard agrees with what is on screen. No state is kept between calls.
 */
#include "platform/desktop/OverlayBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/BannerStrip.h"

namespace hw {

namespace {

// Moves each side inwards by `by`. The rectangle must be more than twice `by` wide and high, or
// its edges cross.
PixelRect Inset(const PixelRect& r, float by) { return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}}; }

// A strip of r's full width, with `top` measured down from r's upper edge. It is not clipped, so
// the caller keeps top + height inside r.
PixelRect Band(const PixelRect& r, float top, float height) {
    return {{r.min.x, r.min.y + top}, {r.max.x, r.min.y + top + height}};
}

// Sizes follow the window's height so the card reads the same at every window size.
float Unit(Vec2 windowSize) { return std::max(windowSize.y, 1.0f) / 1080.0f; }

constexpr Color Warning{0.98f, 0.80f, 0.16f, 1};
constexpr Color Ink{0.08f, 0.08f, 0.10f, 1};

}  // namespace

// For 1920x1080, u is 1 and the card is 1300x760, from (310, 160) to (1610, 920). The close button
// then spans (1342, 188) to (1582, 278), 28 in from the card's top right corner.
OverlayBuilder::CardLayout OverlayBuilder::LayoutCard(Vec2 windowSize) {
    const float u = Unit(windowSize);
    CardLayout l;
    // The 80% limit matters for narrow windows: at 1000x1080 the card is 800 wide instead of 1300.
    // For a window at least one pixel high the height comes out as 760u, about 70% of it.
    float w = std::min(windowSize.x * 0.8f, 1300 * u), h = std::min(windowSize.y * 0.8f, 760 * u);
    Vec2 mid{windowSize.x * 0.5f, windowSize.y * 0.5f};
    l.card = {{mid.x - w * 0.5f, mid.y - h * 0.5f}, {mid.x + w * 0.5f, mid.y + h * 0.5f}};
    float bw = 240 * u, bh = 90 * u, margin = 28 * u;
    l.close = {{l.card.max.x - margin - bw, l.card.min.y + margin},
               {l.card.max.x - margin, l.card.min.y + margin + bh}};
    return l;
}

int OverlayBuilder::CountdownSeconds(const AdCard& card) {
    // Written as a negated test so that NaN also gives 0 and does not reach the cast to int.
    if (!(card.secondsRemaining > 0)) return 0;
    // The small subtraction keeps rounding noise from adding a second: 2.0000005 shows 2, while
    // 2.1 shows 3.
    return static_cast<int>(std::ceil(card.secondsRemaining - 1e-6));
}

void OverlayBuilder::AddCard(UiDrawList& out, const AdCard& card, Vec2 windowSize, bool closePressed,
                             bool keyFocus) const {
    const float u = Unit(windowSize);
    const CardLayout l = LayoutCard(windowSize);
    // The ad covers the game completely.
    out.push_back(FillCommand(UiDrawKind::Rect, {{0, 0}, windowSize}, {0.06f, 0.06f, 0.09f, 1}));
    out.push_back(FillCommand(UiDrawKind::Rect, l.card, {0.93f, 0.93f, 0.95f, 1}, nullptr, 24 * u));
    UiDrawCommand edge = FillCommand(UiDrawKind::Frame, l.card, Warning, nullptr, 24 * u);
    edge.thickness = 10 * u;
    out.push_back(edge);

    // The body is 640u high, and the bands below are offsets into it: headline 40 to 190, network
    // 230 to 290, unit 300 to 340, reward 380 to 440, countdown in the last 60. Check a moved or
    // taller band against its neighbours.
    const PixelRect body = Inset(l.card, 60 * u);
    text.AddText(out, Band(body, 40 * u, 150 * u), "TEST AD", 130 * u, TextAlignment::UpperLeft,
                 {0.82f, 0.12f, 0.10f, 1}, true);
    std::string who = card.network + " " + card.kind;
    text.AddText(out, Band(body, 230 * u, 60 * u), who, 48 * u, TextAlignment::UpperLeft, Ink, true);
    text.AddText(out, Band(body, 300 * u, 40 * u), card.unitId, 30 * u, TextAlignment::UpperLeft,
                 {0.35f, 0.35f, 0.4f, 1}, false);
    if (!card.rewardText.empty())
        text.AddText(out, Band(body, 380 * u, 60 * u), "Watch to the end to earn " + card.rewardText, 44 * u,
                     TextAlignment::UpperLeft, {0.10f, 0.50f, 0.20f, 1}, true);
    // Worked out once, so the sentence at the bottom and the number on the button show the same
    // count.
    const int seconds = CountdownSeconds(card);
    std::string countdown = CanClose(card) ? "The ad has ended: close it to go back to the game"
                                           : "Ad ends in " + std::to_string(seconds) + " s";
    text.AddText(out, {{body.min.x, body.max.y - 60 * u}, body.max}, countdown, 40 * u, TextAlignment::LowerLeft, Ink,
                 false);

    const bool enabled = CanClose(card);
    // The pressed look needs `enabled` as well, so holding down the grey button changes nothing on
    // screen.
    Color face = enabled ? (closePressed ? Color{0.12f, 0.45f, 0.2f, 1} : Color{0.18f, 0.62f, 0.28f, 1})
                         : Color{0.6f, 0.6f, 0.63f, 1};
    out.push_back(FillCommand(UiDrawKind::Rect, l.close, face, nullptr, 16 * u));
    std::string label = enabled ? "CLOSE" : std::to_string(seconds);
    text.AddText(out, l.close, label, 44 * u, TextAlignment::MiddleCenter, {1, 1, 1, enabled ? 1.0f : 0.85f}, true);
    // Enter or A closes it now, as the ring says.
    if (enabled && keyFocus) UiDrawBuilder::AddFocusRing(out, l.close, u);
}

// With the window taken as 540 units tall, a 1080 pixel window has dp = 2, so a banner 320 wide
// covers 640 pixels and, centred in 1920, starts at x = 640.
PixelRect OverlayBuilder::BannerRect(const BannerState& banner, Vec2 windowSize) {
    const float dp = std::max(windowSize.y, 1.0f) / BannerWindowDp;
    float w = banner.size.fullWidth ? windowSize.x : static_cast<float>(banner.size.width) * dp;
    float h = BannerHeightShare(banner.size) * std::max(windowSize.y, 1.0f);
    // The size is capped before the banner is placed, so the subtractions below cannot push it
    // past the left or top edge.
    w = std::min(w, windowSize.x);
    h = std::min(h, windowSize.y);
    // Starts centred at the top. Top, Bottom and Center keep this x, and the corner cases replace
    // it.
    float x = (windowSize.x - w) * 0.5f, y = 0;
    switch (banner.position) {
        case AdPosition::Top:
            break;
        case AdPosition::Bottom:
            y = windowSize.y - h;
            break;
        case AdPosition::TopLeft:
            x = 0;
            break;
        case AdPosition::TopRight:
            x = windowSize.x - w;
            break;
        case AdPosition::BottomLeft:
            x = 0, y = windowSize.y - h;
            break;
        case AdPosition::BottomRight:
            x = windowSize.x - w, y = windowSize.y - h;
            break;
        case AdPosition::Center:
            y = (windowSize.y - h) * 0.5f;
            break;
    }
    return {{x, y}, {x + w, y + h}};
}

void OverlayBuilder::AddBanner(UiDrawList& out, const BannerState& banner, Vec2 windowSize) const {
    PixelRect r = BannerRect(banner, windowSize);
    out.push_back(FillCommand(UiDrawKind::Rect, r, Warning));
    UiDrawCommand edge = FillCommand(UiDrawKind::Frame, r, Ink);
    // Frame, inset and text all scale with the strip: at 100 pixels high they are 4, 10 and 42.
    // The floor of one pixel keeps the frame visible on a very thin strip.
    edge.thickness = std::max(1.0f, r.height() * 0.04f);
    out.push_back(edge);
    std::string size = banner.size.fullWidth
                           ? std::string("smart")
                           : std::to_string(banner.size.width) + "x" + std::to_string(banner.size.height);
    text.AddText(out, Inset(r, r.height() * 0.1f), "TEST AD - banner " + size, r.height() * 0.42f,
                 TextAlignment::MiddleCenter, Ink, true);
}

void OverlayBuilder::AddLoading(UiDrawList& out, float progress, Vec2 windowSize) const {
    const float u = Unit(windowSize);
    // Finiteness is tested first because clamp lets NaN through; infinity counts as 0 too, not as
    // a full bar.
    const float p = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    out.push_back(FillCommand(UiDrawKind::Rect, {{0, 0}, windowSize}, {0, 0, 0, 0.55f}));
    float w = windowSize.x * 0.5f, h = 26 * u;
    // At 1920x1080 the bar is 960x26 with its top left at (480, 940), and the label sits above it.
    float x = (windowSize.x - w) * 0.5f, y = windowSize.y - 140 * u;
    PixelRect bar{{x, y}, {x + w, y + h}};
    out.push_back(FillCommand(UiDrawKind::Rect, bar, {0.15f, 0.15f, 0.17f, 0.9f}, nullptr, h * 0.5f));
    if (p > 0)
        out.push_back(
            FillCommand(UiDrawKind::Rect, {bar.min, {x + w * p, y + h}}, {0.18f, 0.66f, 0.31f, 1}, nullptr, h * 0.5f));
    // Rounds to the nearest percent, so 0.996 already reads 100%.
    std::string label = "Loading " + std::to_string(static_cast<int>(std::lround(p * 100))) + "%";
    text.AddText(out, {{x, y - 60 * u}, {x + w, y - 8 * u}}, label, 40 * u, TextAlignment::LowerCenter, {1, 1, 1, 1},
                 true);
}

}  // namespace hw
