#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSchedule.h"
#include "platform/ads/MainAdBehaviour.h"
#include "platform/ads/MainAdNetwork.h"

namespace hw {

class Log;
class SimulatedBannerView;
class SimulatedFullScreenAd;

// A load request the main network received.
struct RecordedAdRequest {
    std::uint64_t adId = 0;
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    AdRequest request;
    std::optional<ScreenOrientation> orientation;  // app-open loads only
    double time = 0;
    ChildDirectedTag childDirected = ChildDirectedTag::Unspecified;  // of the configuration then in force
};

// A show the main network was asked for, whether or not it happened.
struct RecordedAdShow {
    std::uint64_t adId = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    double time = 0;
};

// A banner on screen, as the renderer draws it.
struct BannerState {
    std::uint64_t id = 0;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
};

// The simulated main network's clock, ads and records, without a thread of its own: Advance
// hands back what fell due and SimulatedMainAdNetwork runs it on the network's thread.
// Every member is safe to call from any thread; nothing here calls game code.
//
// Timing: automatically, a load is answered after its format's latency and a full-screen ad
// ends after its show time. Scripted, a load waits until Resolve gives its outcome and an ad
// on screen waits for Finish; both are answered at the next Advance.
class MainAdSimulation : public std::enable_shared_from_this<MainAdSimulation> {
public:
    // A callback that fell due, to run on the network's thread.
    using Delivery = std::function<void()>;

    // Make it shared: the ads it creates hold it weakly.
    MainAdSimulation(MainAdBehaviour behaviour, Log* log);

    // The network's operations (see MainAdNetwork).
    void SetPauseOnBackground(bool pause);
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    void Initialize(MainAdNetwork::InitCallback onComplete);
    std::shared_ptr<SimulatedBannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
    std::shared_ptr<SimulatedFullScreenAd> CreateFullScreen(AdFormat format, const std::string& unitId);
    void LoadWithCallback(AdFormat format, const std::string& unitId, std::optional<ScreenOrientation> orientation,
                          const AdRequest& request, MainAdNetwork::AdLoadCallback onLoaded);
    void OpenAdInspector(MainAdNetwork::InspectorCallback onClosed);
    bool IsShowingFullScreen() const;
    std::optional<AdCard> ShowingCard() const;
    void Close();

    // The ads' operations.
    void LoadBanner(const std::shared_ptr<SimulatedBannerView>& banner, const AdRequest& request);
    void LoadFullScreen(const std::shared_ptr<SimulatedFullScreenAd>& ad, const AdRequest& request);
    void Show(const std::shared_ptr<SimulatedFullScreenAd>& ad, FullScreenAd::RewardCallback onReward);

    // What the app will pay for the next full-screen ad shown, for its card in place of the
    // network's own reward; an empty text shows no reward. Used up by that show.
    void SetNextRewardText(std::string text);

    // Moves the clock on. Returns the bound of the callbacks that fell due by then: NextDue
    // with it hands them out one by one, in due order, and allocates nothing.
    std::uint64_t Advance(double seconds);
    // The next callback due among those scheduled before `bound`; empty when there is none.
    Delivery NextDue(std::uint64_t bound);

    // Replaces the behaviour; loads already answered keep their outcome.
    void SetBehaviour(const MainAdBehaviour& behaviour);
    // The behaviour in force.
    MainAdBehaviour Behaviour() const;
    // Decides the oldest load of a format still waiting (scripted); with none waiting, the
    // next load of that format, in either mode.
    void Resolve(AdFormat format, LoadOutcome outcome);
    // Ends the full-screen ad on screen; false when there is none.
    bool Finish(AdShowEnd end);
    // The player taps the full-screen ad on screen; false when there is none.
    bool Click();
    // The player taps a banner on screen (its page opens and closes); false when it is not on screen.
    bool ClickBanner(std::uint64_t bannerId);
    // Loads of a format still waiting for an outcome.
    std::size_t WaitingLoads(AdFormat format) const;

    // Every load request, in the order received.
    std::vector<RecordedAdRequest> Requests() const;
    // Every show request, in the order received.
    std::vector<RecordedAdShow> Shows() const;
    // Every request configuration applied, in order.
    std::vector<RequestConfiguration> RequestConfigurations() const;
    // The last pause-on-background option set, if any.
    std::optional<bool> PauseOnBackground() const;
    // How often Initialize was called.
    int InitializeCalls() const;
    // How often the ad inspector was asked to open.
    int InspectorOpens() const;
    // The banners on screen, oldest first.
    std::vector<BannerState> BannersOnScreen() const;
    // The same into `out`, reusing its room: asked every frame, it allocates only when a banner
    // comes up that did not fit before.
    void BannersOnScreen(std::vector<BannerState>& out) const;

private:
    // A scripted load waiting for its outcome; `deliver` runs on the network's thread.
    struct WaitingLoad {
        AdFormat format = AdFormat::Banner;
        std::function<void(const LoadOutcome&)> deliver;
    };
    // The full-screen ad covering the game. Held strongly: it must finish even when the
    // game has let go of it.
    struct Showing {
        std::shared_ptr<SimulatedFullScreenAd> ad;
        double started = 0;
        double seconds = 0;
        bool waitsForFinish = false;
        AdShowEnd ends = AdShowEnd::Completed;
        Reward reward;
        FullScreenAd::RewardCallback onReward;
        std::optional<std::string> rewardText;  // what the app pays, when it said so
    };

    void StartLoad(AdFormat format, std::uint64_t adId, const std::string& unitId,
                   std::optional<ScreenOrientation> orientation, const AdRequest& request,
                   std::function<void(const LoadOutcome&)> deliver);
    void Answer(double due, std::function<void(const LoadOutcome&)> deliver, LoadOutcome outcome);
    void EndShow(AdShowEnd end);
    void FailShow(const std::shared_ptr<SimulatedFullScreenAd>& ad, AdErrorCode code);
    std::optional<AdValue> PaidFor(AdFormat format) const;
    std::uint64_t NextAdId() { return ++lastAdId; }

    mutable std::mutex mutex;
    MainAdBehaviour behaviour;
    Log* log;
    double now = 0;
    std::uint64_t lastAdId = 0;
    AdSchedule schedule;
    std::vector<WaitingLoad> waiting;                             // oldest first
    std::array<std::deque<LoadOutcome>, AdFormatCount> scripted;  // for loads not made yet
    std::optional<Showing> showing;
    std::optional<std::string> nextRewardText;
    std::vector<std::weak_ptr<SimulatedBannerView>> banners;

    std::vector<RecordedAdRequest> requests;
    std::vector<RecordedAdShow> shows;
    std::vector<RequestConfiguration> configurations;
    std::optional<bool> pauseOnBackground;
    int initializeCalls = 0;
    int inspectorOpens = 0;
};

}  // namespace hw
