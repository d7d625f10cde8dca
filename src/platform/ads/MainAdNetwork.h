#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"

namespace hw {

// The main ad network ("Korva"), by the roles the game uses. Every callback and every ad
// event arrives on the network's own thread, never on the game's thread and never from
// inside the call that asked for it: a callback should record what it needs and post the
// rest to the main-thread executor. Call the operations from the game's thread.
class MainAdNetwork {
public:
    // Initialisation finished.
    using InitCallback = std::function<void(const InitializationStatus&)>;
    // A format loaded through the network: exactly one of the ad and the error is set.
    using AdLoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;
    // The ad inspector closed; with an error when it could not open.
    using InspectorCallback = std::function<void(std::optional<AdError> error)>;

    virtual ~MainAdNetwork() = default;

    // Whether the network pauses the app while a full-screen ad is up (an iOS option).
    virtual void SetPauseOnBackground(bool pause) = 0;
    // Replaces the request configuration as a whole.
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Starts the network; `onComplete` runs once it is ready.
    virtual void Initialize(InitCallback onComplete) = 0;

    // A new banner for a unit, a size and a position; nothing is requested until Load.
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
    // A new interstitial for a unit; nothing is requested until Load.
    virtual std::shared_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId) = 0;
    // A new rewarded ad for a unit; nothing is requested until Load.
    virtual std::shared_ptr<FullScreenAd> CreateRewarded(const std::string& unitId) = 0;
    // Requests an app-open ad; the callback carries the new ad or an error.
    virtual void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                             AdLoadCallback onLoaded) = 0;
    // Requests a rewarded interstitial; the callback carries the new ad or an error.
    virtual void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                          AdLoadCallback onLoaded) = 0;
    // Opens the ad inspector; the callback runs when it closes or fails to open.
    virtual void OpenAdInspector(InspectorCallback onClosed) = 0;

    // Advances the network by one frame of unscaled time; what falls due is delivered then.
    virtual void Tick(double unscaledSeconds) = 0;
    // True while a full-screen ad covers the game (the game pauses meanwhile).
    virtual bool IsShowingFullScreen() const = 0;
    // What the test card draws while a full-screen ad covers the game.
    virtual std::optional<AdCard> ShowingCard() const = 0;
    // The player closed the full-screen ad: completed when its countdown had run out, else skipped.
    virtual void Close() = 0;
};

}  // namespace hw
