#pragma once
#include "platform/ads/AdTypes.h"

namespace hw {

class AdsManager;

// The ad manager's banners: the first one, requested once the main network is up and left on
// screen for the whole run, and the second one (468 by 60 at the bottom left) that exists
// while a panel carrying RectangleBanner or DisplayNative is shown. The handles and event
// lists are the manager's own fields.
class AdsBanners {
public:
    explicit AdsBanners(AdsManager& ads) : ads(ads) {}

    // The first banner at `position`; a banner already there is replaced.
    void RequestFirstBannerAt(AdPosition position);
    void DestroyBannerAd();
    void RequestBanner_2();
    void DestroyBannerAd_2();

private:
    AdsManager& ads;
};

}  // namespace hw
