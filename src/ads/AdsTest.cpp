#include "ads/AdsTest.h"

#include "ads/AdsManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

void AdsTest::Update() {
    Text* label = requestLog.Get();
    if (!label) return;
    std::string lines;
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        for (const AdsManager::RequestRecord& r : ads->RecentRequests()) {
            if (!lines.empty()) lines += "\n";
            lines += r.network + " " + r.format + ": " + r.form;
        }
    }
    if (lines.empty()) lines = "No ad requests yet";
    if (label->text != lines) label->text = lines;
}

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
        .Field("requestLog", &AdsTest::requestLog)
        .Op("OnClickKorvaInterstetial", &AdsTest::OnClickKorvaInterstetial)
        .Op("OnClickRewardedAd", &AdsTest::OnClickRewardedAd)
        .Op("OnClickVeltoAd", &AdsTest::OnClickVeltoAd)
        .Op("OnClickVeltoRewardedAd", &AdsTest::OnClickVeltoRewardedAd)
        .Op("RequestBanner", &AdsTest::RequestBanner)
        .Op("RequestBanner2", &AdsTest::RequestBanner2);
}

}  // namespace hw
