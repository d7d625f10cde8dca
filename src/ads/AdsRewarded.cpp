/*
 * Runs rewarded videos from request to payout over the ad manager's fields. A show stores the
 * reward in the manager first, then tries the main network's loaded ad, then the fallback
 * placement, and otherwise requests again and tells the player. The handlers put on an ad do no
 * game work themselves: they post event lists and status lines to the game's thread. A
 * main-network payout comes back through the earned-reward event list to RewardUser, while
 * fallback shows are counted when asked for and settled in FallbackShowEnded.
 */
#include "ads/AdsRewarded.h"

#include <atomic>
#include <mutex>
#include <sstream>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "gameplay/Constants.h"
#include "platform/core/CheckedMath.h"
#include "platform/core/Engine.h"

namespace hw {

namespace {
// Default stream formatting drops trailing zeros: 10.0 reads "10" and 2.5 reads "2.5", where
// std::to_string would give "10.000000".
std::string FormatAmount(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

bool AdsRewarded::ShowRewardedAd(std::string rewardType, int reward) {
    // Stored before anything is shown, because DescribeReward reads these fields for the card and
    // RewardUser reads them again at payout.
    ads._rewardType = std::move(rewardType);
    ads._reward = reward;
    if (ads.QuestionOnScreen()) return false;
    if (ads.RewardedLoaded()) {
        rewardedOnScreen = ads.rewardedAd;
        DescribeReward();
        ads.rewardedAd->Show();
        ads.CoverGame();
        // Has to follow Show and the copy into rewardedOnScreen: it puts a new ad, still loading,
        // into the manager's field.
        RequestAndLoadRewardedAd();
        return true;
    }
    if (ads.VeltoRewardedAdsReady) {
        ShowVeltoRewarded();
        return true;
    }
    // Neither network has a video, so one is requested now for a later try; this call still
    // returns false.
    RequestAndLoadRewardedAd();
    ads.ShowPopup("ERROR", "Ad Not Available");
    return false;
}

void AdsRewarded::RequestAndLoadRewardedAd() {
    if (!ads.services || ads.rewardedVideoId.empty()) return;
    ads.Status("Requesting Rewarded Ad.");
    // The previous ad is not released: one still on screen delivers its own reward.
    ads.rewardedAd = ads.services->Main().CreateRewarded(ads.rewardedVideoId);
    // Every handler is attached before Load at the end, so no outcome can arrive unheard.
    ads.rewardedAd->Loaded.Add([this] { ads.PostEvent(&AdsManager::OnAdLoadedEvent); });
    ads.rewardedAd->FailedToLoad.Add([this](const AdError&) { ads.PostEvent(&AdsManager::OnAdFailedToLoadEvent); });
    ads.rewardedAd->Opened.Add([this] { ads.PostEvent(&AdsManager::OnAdOpeningEvent); });
    // Captures the id, not the pointer: an ad whose own handler held it would never be freed. The
    // id check also matters when ad A closes after ad B went up: the ids differ, so B stays held.
    auto done = [this, id = ads.rewardedAd->Id()] {
        ads.Post([this, id] {
            if (rewardedOnScreen && rewardedOnScreen->Id() == id) rewardedOnScreen.reset();
        });
    };
    ads.rewardedAd->FailedToShow.Add([this, done](const AdError&) {
        ads.PostEvent(&AdsManager::OnAdFailedToShowEvent);
        done();
    });
    ads.rewardedAd->Closed.Add([this, done] {
        ads.PostEvent(&AdsManager::OnAdClosedEvent);
        done();
    });
    // One video pays once, however often the network reports it.
    auto paid = std::make_shared<std::atomic<bool>>(false);
    // exchange returns the old value: the first report sees false and posts the event, later ones
    // see true and stop. The network's own reward is ignored, since the game pays the stored type
    // and amount.
    ads.rewardedAd->EarnedReward.Add([this, paid](const Reward&) {
        if (!paid->exchange(true)) ads.PostEvent(&AdsManager::OnUserEarnedRewardEvent);
    });
    ads.rewardedAd->Load(ads.RequestFor("rewarded"));
}

// Pays what the manager holds at this moment. Constants::RewardedAd runs for every type; "cash" is
// also added to the "earning" preference, so 100 stored and a reward of 50 give 150, and a missing
// entry counts as 0.
void AdsRewarded::RewardUser() {
    Engine& e = ads.engine();
    Constants::RewardedAd(e, ads._rewardType, ads._reward);
    if (ads._rewardType == "cash") {
        e.prefs.SetInt("earning", SaturatingAdd(e.prefs.GetInt("earning", 0), ads._reward));
        ads.ShowPopup("Congratulations", std::to_string(ads._reward) + " cash has been added");
    }
}

void AdsRewarded::ShowRewardedAd() {
    if (ads.rewardedAd) {
        DescribeReward();
        ads.rewardedAd->Show();
        ads.CoverGame();
    } else {
        ads.Status("Rewarded ad is not ready yet.");
    }
}

// Without a loaded ad this only starts a request; the video needs another call once loading is
// done.
void AdsRewarded::KorvaRewardedAd() {
    if (ads.RewardedLoaded()) {
        DescribeReward();
        ads.rewardedAd->Show();
        ads.CoverGame();
    } else {
        RequestAndLoadRewardedAd();
    }
}

void AdsRewarded::RequestAndLoadRewardedInterstitialAd() {
    if (!ads.services || ads.rewardedInterstitialId.empty()) return;
    ads.Status("Requesting Rewarded Interstitial Ad.");
    ads.services->Main().LoadRewardedInterstitial(
        ads.rewardedInterstitialId, ads.RequestFor("rewarded interstitial"),
        [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            // A failed load leaves the handle from an earlier load in place.
            if (error || !ad) {
                std::string text = error ? error->ToString() : std::string("no ad");
                ads.Post([this, text] { ads.Status("RewardedInterstitialAd load failed, error: " + text); });
                return;
            }
            // Released on the game's thread: never inside one of the ad's own events.
            auto forget = [this] {
                std::shared_ptr<FullScreenAd> gone;
                {
                    std::lock_guard lock(ads.handleMutex);
                    gone = std::move(ads.rewardedInterstitialAd);
                    ads.rewardedInterstitialAd = nullptr;
                }
                // The empty task exists for its capture, which keeps the ad alive after the
                // handler has returned.
                ads.Post([gone] {});
            };
            ad->Opened.Add([this] { ads.Post([this] { ads.Status("Rewarded Interstitial presented."); }); });
            ad->Closed.Add([this, forget] {
                forget();
                ads.Post([this] { ads.Status("Rewarded Interstitial dismissed."); });
            });
            ad->FailedToShow.Add([this, forget](const AdError&) {
                forget();
                ads.Post([this] { ads.Status("Rewarded Interstitial failed to present."); });
            });
            {
                // Published last, with its handlers in place, so the game's thread cannot show an
                // ad that nobody listens to.
                std::lock_guard lock(ads.handleMutex);
                ads.rewardedInterstitialAd = std::move(ad);
            }
            ads.Post([this] { ads.Status("RewardedInterstitialAd loaded"); });
        });
}

void AdsRewarded::ShowRewardedInterstitialAd() {
    // A copy of its own keeps the ad alive through Show even if a handler empties the manager's
    // field meanwhile.
    std::shared_ptr<FullScreenAd> ad = ads.RewardedInterstitialAd();
    if (!ad) {
        ads.Status("Rewarded ad is not ready yet.");
        return;
    }
    // The game pays nothing for this format, and its card says so by naming no reward.
    if (ads.services) ads.services->DescribeNextReward("");
    ad->Show([this](const Reward& reward) {
        double amount = reward.amount;
        ads.Post([this, amount] { ads.Status("User Rewarded: " + FormatAmount(amount)); });
    });
    ads.CoverGame();
}

void AdsRewarded::LoadAdRewarded() {
    ads.engine().log.Info("Loading Ad Rewarded: " + ads._gameId);
    if (!ads.services || ads.veltoAdId.empty() || ads.RewardedPlacementID.empty()) return;
    ads.RecordRequest("Velto", "rewarded", ads.consent.FallbackForm());
    ads.services->Fallback().Load(ads.RewardedPlacementID, &ads);
}

void AdsRewarded::ShowVeltoRewarded() {
    if (!ads.services) return;
    // Flag and count change before Show: the same video is not offered twice, and a failure
    // reported during the call already finds its show open.
    ads.VeltoRewardedAdsReady = false;
    ++veltoRewardedShowsOpen;
    DescribeReward();
    ads.services->Fallback().Show(ads.RewardedPlacementID, &ads);
    ads.CoverGame();
}

void AdsRewarded::showVeltoVideoRewardedAd() {
    if (ads.VeltoRewardedAdsReady && !ads.QuestionOnScreen()) ShowVeltoRewarded();
}

void AdsRewarded::DescribeReward() {
    if (ads.services)
        ads.services->DescribeNextReward(Constants::RewardDescription(ads.engine(), ads._rewardType, ads._reward));
}

// Each open show is settled once. With one open, the first report takes the count to 0, loads the
// placement again and returns true; a second report finds 0 and returns false.
bool AdsRewarded::FallbackShowEnded(const std::string& placementId) {
    if (placementId != ads.RewardedPlacementID || veltoRewardedShowsOpen == 0) return false;
    --veltoRewardedShowsOpen;
    LoadAdRewarded();
    return true;
}

}  // namespace hw
