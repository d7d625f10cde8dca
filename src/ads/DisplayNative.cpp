/*
 * Requests the second banner on enable and destroys its view directly on disable, leaving the
 * manager's bannerView_2 pointer set rather than calling DestroyBannerAd_2.
 */
#include "ads/DisplayNative.h"

#include "ads/AdsManager.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void DisplayNative::OnEnable() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->RequestBanner_2();
}

void DisplayNative::OnDisable() {
    AdsManager* ads = AdsManager::Instance.Get();
    if (ads && ads->bannerView_2) ads->bannerView_2->Destroy();
}

void DisplayNative::Reflect(TypeRegistry& types) { types.Component<DisplayNative>("DisplayNative"); }

}  // namespace hw
