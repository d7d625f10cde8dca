/*
 * Puts a thread in front of a simulation that does the real work: requests are forwarded to the
 * simulation as they come, and their answers come out later through Tick. Tick advances the
 * simulation's clock, collects the deliveries that have fallen due and posts them to the callback
 * thread, which is created on first need. WaitIdle lets the caller wait until the posted callbacks
 * have run.
 */
#include "platform/ads/SimulatedMainAdNetwork.h"

#include <utility>

#include "platform/ads/SimulatedBannerView.h"
#include "platform/ads/SimulatedFullScreenAd.h"

namespace hw {

SimulatedMainAdNetwork::SimulatedMainAdNetwork(MainAdBehaviour behaviour, Log* log)
    : log(log), simulation(std::make_shared<MainAdSimulation>(std::move(behaviour), log)) {}

SimulatedMainAdNetwork::~SimulatedMainAdNetwork() {
    // Stop the thread before the simulation goes: nothing is delivered once we are gone.
    thread.reset();
}

void SimulatedMainAdNetwork::SetPauseOnBackground(bool pause) { simulation->SetPauseOnBackground(pause); }

void SimulatedMainAdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    simulation->SetRequestConfiguration(configuration);
}

// The thread is up before the simulation takes the request. Calling this again reuses the same
// thread, but each call still reaches the simulation.
void SimulatedMainAdNetwork::Initialize(InitCallback onComplete) {
    StartThread();
    simulation->Initialize(std::move(onComplete));
}

std::shared_ptr<BannerView> SimulatedMainAdNetwork::CreateBanner(const std::string& unitId, AdSize size,
                                                                 AdPosition position) {
    return simulation->CreateBanner(unitId, size, position);
}

std::shared_ptr<FullScreenAd> SimulatedMainAdNetwork::CreateInterstitial(const std::string& unitId) {
    return simulation->CreateFullScreen(AdFormat::Interstitial, unitId);
}

std::shared_ptr<FullScreenAd> SimulatedMainAdNetwork::CreateRewarded(const std::string& unitId) {
    return simulation->CreateFullScreen(AdFormat::Rewarded, unitId);
}

void SimulatedMainAdNetwork::LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                                         const AdRequest& request, AdLoadCallback onLoaded) {
    simulation->LoadWithCallback(AdFormat::AppOpen, unitId, orientation, request, std::move(onLoaded));
}

// Shares the app-open load path; std::nullopt stands in for the orientation, which this format
// does not take.
void SimulatedMainAdNetwork::LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                                      AdLoadCallback onLoaded) {
    simulation->LoadWithCallback(AdFormat::RewardedInterstitial, unitId, std::nullopt, request, std::move(onLoaded));
}

void SimulatedMainAdNetwork::OpenAdInspector(InspectorCallback onClosed) {
    simulation->OpenAdInspector(std::move(onClosed));
}

void SimulatedMainAdNetwork::Tick(double unscaledSeconds) {
    // What fell due by now; what the network's thread schedules meanwhile waits for a later tick.
    const std::uint64_t bound = simulation->Advance(unscaledSeconds);
    // An empty delivery ends the loop. Deliveries are posted in the order the simulation gives
    // them, and none runs inside Tick itself.
    while (MainAdSimulation::Delivery deliver = simulation->NextDue(bound)) {
        // An answer can fall due without Initialize having been called, so the thread may not
        // exist yet.
        StartThread();
        thread->Post(std::move(deliver));
    }
}

bool SimulatedMainAdNetwork::IsShowingFullScreen() const { return simulation->IsShowingFullScreen(); }

std::optional<AdCard> SimulatedMainAdNetwork::ShowingCard() const { return simulation->ShowingCard(); }

void SimulatedMainAdNetwork::Close() { simulation->Close(); }

// Without a thread nothing has been posted, so there is nothing to wait for.
void SimulatedMainAdNetwork::WaitIdle() {
    if (thread) thread->WaitIdle();
}

void SimulatedMainAdNetwork::StartThread() {
    if (!thread) thread = std::make_unique<CallbackThread>(log);
}

}  // namespace hw
