#pragma once
#include <string>

namespace hw {

class AdsManager;

// The ad manager's interstitials on both networks and the main network's app-open ad: the
// main-first and fallback-first choice rules, the fallback interstitial placement (used up by
// each show, loaded again when the show has ended), and the app-open ad that shows once per
// run as it loads, or waits for the menu when it loads while the age question is open.
class AdsInterstitials {
public:
    explicit AdsInterstitials(AdsManager& ads) : ads(ads) {}

    void RequestInterstitial();
    void ShowKorvaInterstetial();
    void ShowVeltoVideoAd();
    void KorvaInterstetial();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    void LoadAdInterstitial();
    void showVeltoAd();
    void ShowAd();

    // Once a frame: an app-open ad that waited for the menu shows now, or is dropped when it
    // has expired meanwhile.
    void Update();
    // A fallback show has ended or failed; true (and the placement loads again) when it was
    // an interstitial this part asked for.
    bool FallbackShowEnded(const std::string& placementId);

private:
    void ShowMainInterstitial();
    void ShowVeltoInterstitial();
    void ReleaseAppOpenAd();

    AdsManager& ads;
    int veltoInterShowsOpen = 0;  // fallback interstitial shows asked for and not yet ended
    bool appOpenWaitsForMenu = false;
    double appOpenLoadedAt = 0;  // unscaled seconds
};

}  // namespace hw
