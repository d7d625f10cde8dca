/*
 * Mirrors the ad manager on a test screen and forwards button presses to it. Update copies the
 * manager's status and rebuilds the request list every frame, so nothing has to notify the screen.
 * The button handlers look the manager up at each press and do nothing when there is none. Reflect
 * publishes the fields and operations by name for scene data.
 */
#include "ads/AdsTest.h"

#include "ads/AdsManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

void AdsTest::Update() {
    AdsManager* ads = AdsManager::Instance.Get();
    if (Text* line = statusLine.Get()) {
        // A missing manager and a manager without a status text end the same way, in the "no ad
        // manager" line.
        const Text* status = ads ? ads->statusText.Get() : nullptr;
        line->text = status ? status->text : std::string("no ad manager");
    }
    Text* label = requestLog.Get();
    if (!label) return;
    std::string lines;
    if (ads) {
        for (const AdsManager::RequestRecord& r : ads->RecentRequests()) {
            // The break goes before each record but the first, so the list has no empty line at
            // its end.
            if (!lines.empty()) lines += "\n";
            lines += r.network + " " + r.format + ": " + r.form;
        }
    }
    if (lines.empty()) lines = "No ad requests yet";
    // The list is built anew each frame but assigned only when it differs, so an unchanged label
    // is left alone.
    if (label->text != lines) label->text = lines;
}

void AdsTest::OnDisable() {
    // Inactive in the hierarchy already, so this only clears the screen's own flag.
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void AdsTest::Show() { gameObject()->SetActive(true); }
void AdsTest::Hide() { gameObject()->SetActive(false); }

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
        .Field("statusLine", &AdsTest::statusLine)
        .Field("requestLog", &AdsTest::requestLog)
        .Op("Show", &AdsTest::Show)
        .Op("Hide", &AdsTest::Hide)
        .Op("OnClickKorvaInterstetial", &AdsTest::OnClickKorvaInterstetial)
        .Op("OnClickRewardedAd", &AdsTest::OnClickRewardedAd)
        .Op("OnClickVeltoAd", &AdsTest::OnClickVeltoAd)
        .Op("OnClickVeltoRewardedAd", &AdsTest::OnClickVeltoRewardedAd)
        .Op("RequestBanner", &AdsTest::RequestBanner)
        .Op("RequestBanner2", &AdsTest::RequestBanner2);
}

}  // namespace hw
