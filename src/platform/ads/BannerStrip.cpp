/*
 * Turns the banners on screen into top and bottom bands, as shares of the window's height.
 */
#include "platform/ads/BannerStrip.h"

#include <algorithm>

namespace hw {

float BannerHeightShare(const AdSize& size) {
    // A full-width banner counts as 50 dp whatever its height field holds, giving 50 / 540, about
    // 0.093.
    const int dp = size.fullWidth ? 50 : size.height;
    return std::clamp(static_cast<float>(dp) / BannerWindowDp, 0.0f, 1.0f);
}

UiSafeArea BannerSafeArea(const std::vector<BannerState>& banners) {
    UiSafeArea area;
    for (const BannerState& b : banners) {
        const float h = BannerHeightShare(b.size);
        switch (b.position) {
            case AdPosition::Top:
            case AdPosition::TopLeft:
            case AdPosition::TopRight:
                // Banners on one edge do not add up; the tallest sets the band.
                area.top = std::max(area.top, h);
                break;
            case AdPosition::Bottom:
            case AdPosition::BottomLeft:
            case AdPosition::BottomRight:
                area.bottom = std::max(area.bottom, h);
                break;
            case AdPosition::Center:
                break;
        }
    }
    return area.Clamped();
}

}  // namespace hw
