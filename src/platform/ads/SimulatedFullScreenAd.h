#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/FullScreenAd.h"

namespace hw {

class MainAdSimulation;

// A full-screen ad of the simulated main network. Its flags are atomics because the
// network's thread sets them while the game reads them (a load may land just as the game
// releases the ad, so "loaded" always reads through "destroyed"); calls go to the
// simulation, which may already be gone (then they do nothing).
class SimulatedFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<SimulatedFullScreenAd> {
public:
    // Made by the simulation only.
    SimulatedFullScreenAd(std::weak_ptr<MainAdSimulation> simulation, std::uint64_t id, AdFormat format,
                          std::string unitId);

    void Load(const AdRequest& request) override;
    bool IsLoaded() const override { return loaded && !destroyed; }
    void Show(RewardCallback onReward = {}) override;
    void Destroy() override;
    bool IsDestroyed() const override { return destroyed; }
    std::uint64_t Id() const override { return id; }
    AdFormat Format() const override { return format; }
    const std::string& UnitId() const override { return unitId; }

    // The network's side: the load succeeded.
    void MarkLoaded() { loaded = true; }
    // The network's side: a show takes the loaded ad; true when there was one.
    bool TakeLoaded() { return loaded.exchange(false) && !destroyed; }

private:
    std::weak_ptr<MainAdSimulation> simulation;
    const std::uint64_t id;
    const AdFormat format;
    const std::string unitId;
    std::atomic<bool> loaded{false};
    std::atomic<bool> destroyed{false};
};

}  // namespace hw
