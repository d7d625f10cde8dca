#include "ads/AdsTest.h"

#include "ads/AdsManager.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void AdsTest::OnClickKorvaInterstetial() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowKorvaInterstetial();
}

void AdsTest::OnClickRewardedAd() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowKorvaInterstetial();
}

void AdsTest::OnClickVeltoAd() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->showVeltoAd();
}

void AdsTest::OnClickVeltoRewardedAd() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->showVeltoVideoRewardedAd();
}

void AdsTest::RequestBanner() {}

void AdsTest::RequestBanner2() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->RequestBanner_2();
}

void AdsTest::Reflect(TypeRegistry& types) {
    types.Component<AdsTest>("AdsTest")
        .Op("OnClickKorvaInterstetial", &AdsTest::OnClickKorvaInterstetial)
        .Op("OnClickRewardedAd", &AdsTest::OnClickRewardedAd)
        .Op("OnClickVeltoAd", &AdsTest::OnClickVeltoAd)
        .Op("OnClickVeltoRewardedAd", &AdsTest::OnClickVeltoRewardedAd)
        .Op("RequestBanner", &AdsTest::RequestBanner)
        .Op("RequestBanner2", &AdsTest::RequestBanner2);
}

}  // namespace hw
