#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// The ad test screen: each button tries one ad path of the ad manager by hand.
class AdsTest : public Component {
public:
    void OnClickKorvaInterstetial();
    // Shows an interstitial too: this screen has no rewarded-video button of its own.
    void OnClickRewardedAd();
    void OnClickVeltoAd();
    void OnClickVeltoRewardedAd();
    // Left empty: the first banner is already up for the whole run.
    void RequestBanner();
    void RequestBanner2();

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
