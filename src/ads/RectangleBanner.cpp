/*
 * Forwards a panel's enable, disable and destroy to the manager's second-banner calls, looking the
 * manager up each time so that a missing one is simply skipped.
 */
#include "ads/RectangleBanner.h"

#include "ads/AdsManager.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void RectangleBanner::OnEnable() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->RequestBanner_2();
}

void RectangleBanner::OnDisable() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->DestroyBannerAd_2();
}

void RectangleBanner::OnDestroy() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->DestroyBannerAd_2();
}

void RectangleBanner::Reflect(TypeRegistry& types) { types.Component<RectangleBanner>("RectangleBanner"); }

}  // namespace hw
