#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class Text;
class TypeRegistry;

// The ad test screen: each button tries one ad path of the ad manager by hand.
class AdsTest : public Component {
public:
    // Lists the last ad requests, one a line: network, format and the privacy form carried.
    Ref<Text> requestLog;

    void Update() override;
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
