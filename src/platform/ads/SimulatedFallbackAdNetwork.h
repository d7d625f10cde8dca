#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSchedule.h"
#include "platform/ads/FallbackAdBehaviour.h"
#include "platform/ads/FallbackAdNetwork.h"

namespace hw {

class Log;

// An Initialize call the fallback network received.
struct RecordedFallbackInit {
    std::string gameId;
    bool testMode = false;
    bool withListener = false;
    double time = 0;
};

// One piece of consent metadata the fallback network received.
struct RecordedMetaData {
    std::string category;
    std::string key;
    std::string value;

    bool operator==(const RecordedMetaData&) const = default;
};

// A load or show of a placement the fallback network received.
struct RecordedPlacementCall {
    std::string placementId;
    double time = 0;
};

// The fallback ad network as the game runs it: in-process, single-threaded, with fill,
// latency and failures from settings, or scripted by a test. Listeners hear back from Tick.
//
// Automatically, a load is answered after its placement's latency and a shown ad ends after
// its show time. Scripted, a load waits until Resolve gives its outcome and a shown ad waits
// for Finish; both are answered at the next Tick. A loaded ad is used up by its show: the
// placement must load again before it can show again.
class SimulatedFallbackAdNetwork final : public FallbackAdNetwork {
public:
    explicit SimulatedFallbackAdNetwork(FallbackAdBehaviour behaviour = {}, Log* log = nullptr);
    // Answers it owes point back at it, so it stays where it is.
    SimulatedFallbackAdNetwork(const SimulatedFallbackAdNetwork&) = delete;
    SimulatedFallbackAdNetwork& operator=(const SimulatedFallbackAdNetwork&) = delete;

    void Initialize(const std::string& gameId, bool testMode, FallbackInitListener* listener) override;
    void SetMetaData(const std::string& category, const std::string& key, const std::string& value) override;
    void Load(const std::string& placementId, FallbackLoadListener* listener) override;
    void Show(const std::string& placementId, FallbackShowListener* listener) override;
    bool IsInitialized() const override { return initState == InitState::Ready; }
    void Tick(double unscaledSeconds) override;
    bool IsShowingFullScreen() const override { return showing.has_value(); }
    std::optional<AdCard> ShowingCard() const override;
    void Close() override;

    // Replaces the behaviour; answers already scheduled keep their outcome.
    void SetBehaviour(const FallbackAdBehaviour& newBehaviour) { behaviour = newBehaviour; }
    // The behaviour in force.
    const FallbackAdBehaviour& Behaviour() const { return behaviour; }
    // What the game will pay for the next placement shown, for its card in place of the
    // placement's own reward text; an empty text shows no reward. Used up by the next show.
    void SetNextRewardText(std::string text) { nextRewardText = std::move(text); }
    // Decides the oldest load of a placement still waiting (scripted): no failure fills;
    // with none waiting, the next load of that placement, in either mode.
    void Resolve(const std::string& placementId, std::optional<FallbackLoadError> failure);
    // Ends the ad on screen; false when there is none.
    bool Finish(ShowCompletion state);
    // The player taps the ad on screen; false when there is none.
    bool Click();
    // Loads of a placement still waiting for an outcome.
    std::size_t WaitingLoads(const std::string& placementId) const;
    // True while a placement has a loaded ad that has not been shown.
    bool HasLoadedAd(const std::string& placementId) const;

    // Every Initialize call, in order.
    const std::vector<RecordedFallbackInit>& Initializations() const { return initializations; }
    // Every piece of consent metadata, in order.
    const std::vector<RecordedMetaData>& MetaData() const { return metaData; }
    // Every load, in order.
    const std::vector<RecordedPlacementCall>& Loads() const { return loads; }
    // Every show, in order, whether or not it happened.
    const std::vector<RecordedPlacementCall>& Shows() const { return shows; }

private:
    enum class InitState { NotStarted, Pending, Ready, Failed };

    // A listener held by pointer, with the means to tell whether it is still there.
    template <typename Listener>
    struct Held {
        Listener* listener = nullptr;
        std::weak_ptr<const void> lifetime;

        explicit Held(Listener* l) : listener(l), lifetime(l ? l->Lifetime() : std::weak_ptr<const void>{}) {}
        Listener* Get() const { return listener && !lifetime.expired() ? listener : nullptr; }
    };

    struct WaitingLoad {
        std::string placementId;
        Held<FallbackLoadListener> listener;
    };

    struct Showing {
        std::string placementId;
        Held<FallbackShowListener> listener;
        double started = 0;
        double seconds = 0;
        bool waitsForFinish = false;
        ShowCompletion ends = ShowCompletion::Completed;
        std::string rewardText;
    };

    bool CanServe() const { return initState == InitState::Pending || initState == InitState::Ready; }
    // The placement's loaded flag, kept from its first load on: an answer only flips it.
    bool& LoadedFlag(const std::string& placementId);
    void Answer(double due, std::string placementId, Held<FallbackLoadListener> listener,
                std::optional<FallbackLoadError> failure);
    void FailShow(const std::string& placementId, Held<FallbackShowListener> listener, FallbackShowError error);
    void EndShow(ShowCompletion state);

    FallbackAdBehaviour behaviour;
    Log* log;
    double now = 0;
    InitState initState = InitState::NotStarted;
    AdSchedule schedule;
    std::vector<WaitingLoad> waiting;                                                // oldest first
    std::vector<std::pair<std::string, std::optional<FallbackLoadError>>> scripted;  // for loads not made yet
    std::vector<std::pair<std::string, bool>> loaded;  // each placement asked for, and whether it holds an ad
    std::optional<Showing> showing;
    std::optional<std::string> nextRewardText;

    std::vector<RecordedFallbackInit> initializations;
    std::vector<RecordedMetaData> metaData;
    std::vector<RecordedPlacementCall> loads;
    std::vector<RecordedPlacementCall> shows;
};

}  // namespace hw
