/*
 * Chooses a window size the display can show, from the size asked for and the display's list of
 * modes.
 */
#include "platform/system/DisplaySettings.h"

#include <cstdlib>

namespace hw {

DisplayMode DisplaySettings::Fit(const std::vector<DisplayMode>& modes, int width, int height) {
    if (modes.empty()) return {width, height};
    int maxW = 0, maxH = 0;
    for (const DisplayMode& m : modes) {
        if (m.width > maxW) maxW = m.width;
        if (m.height > maxH) maxH = m.height;
    }
    if (width <= maxW && height <= maxH && width > 0 && height > 0) return {width, height};
    const DisplayMode* best = &modes.front();
    auto distance = [&](const DisplayMode& m) { return std::abs(m.width - width) + std::abs(m.height - height); };
    // Nearness is the sum of both differences, and a tie keeps the earlier mode. For 2000 x 1100,
    // 1280 x 720 is 1100 away and 1920 x 1080 only 100, so the latter wins.
    for (const DisplayMode& m : modes)
        if (distance(m) < distance(*best)) best = &m;
    return *best;
}

}  // namespace hw
