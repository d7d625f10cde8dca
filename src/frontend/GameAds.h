#pragma once
#include <string>

namespace hw {

// What the menus and the level ask of the ad manager, so that neither needs the ads' own code:
// the ad manager is the game's one GameAds, found among the active components with
// FindInterface (platform/core/FindInterface.h). None is found when the ads are off; the caller
// then skips the step.
class GameAds {
public:
    // An interstitial, the main network's first, else the fallback network's.
    virtual void ShowKorvaInterstetial() = 0;
    // An interstitial, the fallback network's first, else the main network's.
    virtual void ShowVeltoVideoAd() = 0;
    // A rewarded video that pays `reward` of `rewardType` once watched; true when one was asked
    // to show on either network (the player is told when none can).
    virtual bool ShowRewardedAd(std::string rewardType, int reward) = 0;
    // Opens cross-promotion link `index` in the browser.
    virtual void OpenCrossPromoLink(int index) = 0;
    // The settings' privacy choices: the age band answered again (1 under 13, 2 from 13 to 15,
    // 3 from 16), and consent given or withdrawn (16 or over only).
    virtual void ChangeAgeBand(int band) = 0;
    virtual void ChangeConsent(bool give) = 0;
    // The privacy choice in force, as the settings show it ("13 to 15", "not answered").
    virtual std::string DescribePrivacy() const = 0;
    // True when the stored answer is 16 or over: only then is there a consent to give or withdraw.
    virtual bool AsksConsent() const = 0;

protected:
    ~GameAds() = default;
};

}  // namespace hw
