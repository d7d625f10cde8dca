/*
 * Passes a banner's load requests to its simulation, doing nothing once that is gone, and takes
 * the banner off screen when it is destroyed.
 */
#include "platform/ads/SimulatedBannerView.h"

#include <utility>

#include "platform/ads/MainAdSimulation.h"

namespace hw {

SimulatedBannerView::SimulatedBannerView(std::weak_ptr<MainAdSimulation> simulation, std::uint64_t id,
                                         std::string unitId, AdSize size, AdPosition position)
    : simulation(std::move(simulation)), id(id), unitId(std::move(unitId)), size(size), position(position) {}

void SimulatedBannerView::Load(const AdRequest& request) {
    if (auto sim = simulation.lock()) sim->LoadBanner(shared_from_this(), request);
}

void SimulatedBannerView::Destroy() {
    // Nothing resets this, so a load answered later cannot bring it back.
    destroyed = true;
    loaded = false;
}

}  // namespace hw
