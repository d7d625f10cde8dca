#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace hw {

// A main-network full-screen ad: interstitial, rewarded, rewarded interstitial or app open.
// Its events fire on the network's thread, so a handler should only record and post to the
// main-thread executor. After Destroy none of its events fire again; an ad on screen keeps
// covering the game until it ends all the same. An ad that is on screen is held by the
// network until it ends, so dropping the last reference to it does not lose its reward.
//
// The app-open and rewarded-interstitial calls name the same events differently:
// presented = Opened, dismissed = Closed, failed to present = FailedToShow.
class FullScreenAd {
public:
    // Called once when a show of this ad earns its reward.
    using RewardCallback = std::function<void(const Reward&)>;

    virtual ~FullScreenAd() = default;

    AdEvent<> Loaded;                      // interstitial and rewarded: the ad is ready to show
    AdEvent<const AdError&> FailedToLoad;  // interstitial and rewarded: the load failed
    AdEvent<> Opened;                      // the ad went on screen
    AdEvent<const AdError&> FailedToShow;  // a show did not happen
    AdEvent<> Impression;                  // the ad was seen
    AdEvent<> Clicked;                     // the player tapped the ad
    AdEvent<const AdValue&> Paid;          // revenue for the impression
    AdEvent<const Reward&> EarnedReward;   // rewarded formats: watched to the end
    AdEvent<> Closed;                      // the ad left the screen

    // Requests an ad (interstitial and rewarded); the answer arrives as Loaded or FailedToLoad.
    virtual void Load(const AdRequest& request) = 0;
    // True from Loaded until the ad is asked to show or released.
    virtual bool IsLoaded() const = 0;
    // Shows the ad; `onReward`, when given, is called as well when this show earns the reward.
    virtual void Show(RewardCallback onReward = {}) = 0;
    // Releases the ad; releasing twice does nothing.
    virtual void Destroy() = 0;

    // True once Destroy was called.
    virtual bool IsDestroyed() const = 0;
    // The network's id of this ad object, as in its recorded requests.
    virtual std::uint64_t Id() const = 0;
    // Its format.
    virtual AdFormat Format() const = 0;
    // The unit identifier it was created for.
    virtual const std::string& UnitId() const = 0;
};

}  // namespace hw
