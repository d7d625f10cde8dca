/*
 * Passes loads and shows on to the simulation through a weak pointer locked for the length of each
 * call. The ad hands itself over with shared_from_this, so a shared_ptr must already own it.
 */
#include "platform/ads/SimulatedFullScreenAd.h"

#include <utility>

#include "platform/ads/MainAdSimulation.h"

namespace hw {

SimulatedFullScreenAd::SimulatedFullScreenAd(std::weak_ptr<MainAdSimulation> simulation, std::uint64_t id,
                                             AdFormat format, std::string unitId)
    : simulation(std::move(simulation)), id(id), format(format), unitId(std::move(unitId)) {}

void SimulatedFullScreenAd::Load(const AdRequest& request) {
    if (auto sim = simulation.lock()) sim->LoadFullScreen(shared_from_this(), request);
}

void SimulatedFullScreenAd::Show(RewardCallback onReward) {
    if (auto sim = simulation.lock()) sim->Show(shared_from_this(), std::move(onReward));
}

// A load landing after this sets the loaded flag again, yet IsLoaded and TakeLoaded still answer
// false.
void SimulatedFullScreenAd::Destroy() {
    destroyed = true;
    loaded = false;
}

}  // namespace hw
