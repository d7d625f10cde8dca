#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/BannerView.h"

namespace hw {

class MainAdSimulation;

// A banner of the simulated main network. Its flags are atomics because the network's
// thread sets them while the game and the renderer read them.
class SimulatedBannerView final : public BannerView, public std::enable_shared_from_this<SimulatedBannerView> {
public:
    // Made by the simulation only.
    SimulatedBannerView(std::weak_ptr<MainAdSimulation> simulation, std::uint64_t id, std::string unitId, AdSize size,
                        AdPosition position);

    void Load(const AdRequest& request) override;
    void Show() override { hidden = false; }
    void Hide() override { hidden = true; }
    void Destroy() override;
    bool IsDestroyed() const override { return destroyed; }
    bool IsOnScreen() const override { return loaded && !hidden && !destroyed; }
    std::uint64_t Id() const override { return id; }
    const std::string& UnitId() const override { return unitId; }
    AdSize Size() const override { return size; }
    AdPosition Position() const override { return position; }

    // The network's side: the load succeeded and the banner goes on screen.
    void MarkLoaded() { loaded = true; }

private:
    std::weak_ptr<MainAdSimulation> simulation;
    const std::uint64_t id;
    const std::string unitId;
    const AdSize size;
    const AdPosition position;
    std::atomic<bool> loaded{false};
    std::atomic<bool> hidden{false};
    std::atomic<bool> destroyed{false};
};

}  // namespace hw
