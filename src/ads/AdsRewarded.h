#pragma once
#include <memory>
#include <string>

namespace hw {

class AdsManager;
class FullScreenAd;

// The ad manager's rewarded videos: the main network's rewarded ad with the fallback rewarded
// placement behind it, the player told when neither can show, exactly one reward per video
// watched to the end, and the rewarded-interstitial format, which pays nothing in the game.
class AdsRewarded {
public:
    explicit AdsRewarded(AdsManager& ads) : ads(ads) {}

    // True when a video was asked to show on either network.
    bool ShowRewardedAd(std::string rewardType, int reward);
    void RequestAndLoadRewardedAd();
    void RewardUser();
    void ShowRewardedAd();
    void KorvaRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void LoadAdRewarded();
    void showVeltoVideoRewardedAd();

    // A fallback show has ended or failed; true (and the placement loads again) when it was a
    // rewarded video this part asked for, which then owes its one reward if completed.
    bool FallbackShowEnded(const std::string& placementId);

private:
    void ShowVeltoRewarded();
    // Tells the video's card what the game pays for it.
    void DescribeReward();

    AdsManager& ads;
    // The main rewarded ad last asked to show, held until it closes or fails to show: the
    // manager's field has already moved on to the next ad, and this one still owes its events.
    std::shared_ptr<FullScreenAd> rewardedOnScreen;
    int veltoRewardedShowsOpen = 0;  // fallback rewarded shows asked for and not yet ended
};

}  // namespace hw
