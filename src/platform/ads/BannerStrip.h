#pragma once
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/ads/MainAdSimulation.h"
#include "platform/ui/UiSafeArea.h"

namespace hw {

// Banner sizes are density-independent pixels, with the window taken as a landscape phone of
// this many of them tall.
constexpr float BannerWindowDp = 540.0f;

// A banner's height as a share of the window's height (at most the whole window).
float BannerHeightShare(const AdSize& size);

// The bands the banners on screen take along the window's top and bottom edges, for the UI to
// keep clear; a banner in the centre reserves nothing.
UiSafeArea BannerSafeArea(const std::vector<BannerState>& banners);

}  // namespace hw
