#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class Text;
class TypeRegistry;

// The ad test screen: each button tries one ad path of the ad manager by hand, and the screen's
// status line follows the ad manager's latest status (the log keeps every one of them).
class AdsTest : public Component {
public:
    // Where the ad manager's latest status is shown; optional.
    Ref<Text> statusLine;
    // Lists the last ad requests, one a line: network, format and the privacy form carried.
    Ref<Text> requestLog;

    void Update() override;
    // Closed with the settings around it (the back key), the screen closes too, so the
    // settings open on their own page the next time.
    void OnDisable() override;
    // Opens and closes the screen (its own object).
    void Show();
    void Hide();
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
