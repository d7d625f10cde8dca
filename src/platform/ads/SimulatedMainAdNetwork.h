#pragma once
#include <memory>

#include "platform/ads/CallbackThread.h"
#include "platform/ads/MainAdBehaviour.h"
#include "platform/ads/MainAdNetwork.h"
#include "platform/ads/MainAdSimulation.h"

namespace hw {

class Log;

// The main ad network as the game runs it: in-process, with fill, latency and failures from
// settings, or scripted by a test. Like a real network it answers on a thread of its own,
// started by Initialize (or by the first answer due) and joined when the network goes.
//
// Time is the game's: Tick hands what fell due in that frame to the network's thread and
// returns at once. A headless run that must be deterministic calls WaitIdle after Tick, so
// every callback of the frame has posted its work before the main-thread executor drains.
// Call everything here from the game's thread; the ads themselves may be used from any.
class SimulatedMainAdNetwork final : public MainAdNetwork {
public:
    explicit SimulatedMainAdNetwork(MainAdBehaviour behaviour = {}, Log* log = nullptr);
    ~SimulatedMainAdNetwork() override;
    SimulatedMainAdNetwork(const SimulatedMainAdNetwork&) = delete;
    SimulatedMainAdNetwork& operator=(const SimulatedMainAdNetwork&) = delete;

    void SetPauseOnBackground(bool pause) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(InitCallback onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    std::shared_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<FullScreenAd> CreateRewarded(const std::string& unitId) override;
    void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                     AdLoadCallback onLoaded) override;
    void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                  AdLoadCallback onLoaded) override;
    void OpenAdInspector(InspectorCallback onClosed) override;
    void Tick(double unscaledSeconds) override;
    bool IsShowingFullScreen() const override;
    std::optional<AdCard> ShowingCard() const override;
    void Close() override;

    // Blocks until every callback handed to the network's thread so far has run.
    void WaitIdle();
    // The simulation behind the network: behaviour, scripted outcomes, records.
    MainAdSimulation& Simulation() { return *simulation; }
    const MainAdSimulation& Simulation() const { return *simulation; }

private:
    void StartThread();

    Log* log;
    std::shared_ptr<MainAdSimulation> simulation;
    std::unique_ptr<CallbackThread> thread;  // after the simulation: it goes first
};

}  // namespace hw
