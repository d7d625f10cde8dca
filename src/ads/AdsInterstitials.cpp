/*
 * Loads and shows the full-screen ads: interstitials from the main and the fallback network, and
 * the app-open ad. The main interstitial is a handle in the manager, while the fallback one is
 * tracked by a ready flag and a count of open shows, which FallbackShowEnded lowers before it
 * loads the next. The app-open ad arrives in a callback that stores it under handleMutex and posts
 * the rest; it is then shown, or held until Update finds a scene past the splash with no question
 * open. Each show is followed by CoverGame.
 */
#include "ads/AdsInterstitials.h"

#include <mutex>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "gameplay/Constants.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

namespace hw {

namespace {
// An app-open ad is good for four hours after it has loaded.
constexpr double AppOpenLifetime = 4 * 3600;
}  // namespace

// Posts the same four manager events as the first banner, so their handlers cannot tell from the
// event which of the two ads it came from.
void AdsInterstitials::RequestInterstitial() {
    if (!ads.services || ads.interstetialId.empty()) return;
    if (ads.interstitialAd) ads.interstitialAd->Destroy();
    ads.interstitialAd = ads.services->Main().CreateInterstitial(ads.interstetialId);
    ads.interstitialAd->Loaded.Add([this] { ads.PostEvent(&AdsManager::OnAdLoadedEvent); });
    ads.interstitialAd->FailedToLoad.Add([this](const AdError&) { ads.PostEvent(&AdsManager::OnAdFailedToLoadEvent); });
    ads.interstitialAd->Opened.Add([this] { ads.PostEvent(&AdsManager::OnAdOpeningEvent); });
    ads.interstitialAd->Closed.Add([this] { ads.PostEvent(&AdsManager::OnAdClosedEvent); });
    ads.interstitialAd->Load(ads.RequestFor("interstitial"));
}

// The handle is used unchecked, so callers must have seen InterstitialLoaded return true.
void AdsInterstitials::ShowMainInterstitial() {
    ads.interstitialAd->Show();
    ads.CoverGame();
    // The next one starts loading at once; the one on screen plays on.
    RequestInterstitial();
}

void AdsInterstitials::ShowVeltoInterstitial() {
    if (!ads.services) return;
    // A loaded placement is used up by its show: it is not ready again until it has reloaded.
    ads.VeltoInterAdsReady = false;
    // Counted before Show, so an end reported from within that call would already find its show
    // open. FallbackShowEnded takes it off again.
    ++veltoInterShowsOpen;
    ads.services->Fallback().Show(ads.InterstitialPlacementID, &ads);
    ads.CoverGame();
}

// The main network goes first and the fallback fills in; with neither ready, nothing is shown and
// no load is started.
void AdsInterstitials::ShowKorvaInterstetial() {
    if (ads.QuestionOnScreen()) return;
    if (ads.InterstitialLoaded())
        ShowMainInterstitial();
    else if (ads.VeltoInterAdsReady)
        ShowVeltoInterstitial();
}

// The same choice with the fallback network first.
void AdsInterstitials::ShowVeltoVideoAd() {
    if (ads.QuestionOnScreen()) return;
    if (ads.VeltoInterAdsReady)
        ShowVeltoInterstitial();
    else if (ads.InterstitialLoaded())
        ShowMainInterstitial();
}

// Shows or loads, never both in one call: unlike ShowMainInterstitial it requests no successor
// after a show, so a later call that finds nothing loaded does that.
void AdsInterstitials::KorvaInterstetial() {
    if (ads.InterstitialLoaded()) {
        ads.interstitialAd->Show();
        ads.CoverGame();
    } else {
        RequestInterstitial();
    }
}

// Never starts a load; an ad that is not ready only changes the status.
void AdsInterstitials::ShowInterstitialAd() {
    if (ads.InterstitialLoaded()) {
        ads.interstitialAd->Show();
        ads.CoverGame();
    } else {
        ads.Status("Interstitial ad is not ready yet");
    }
}

void AdsInterstitials::DestroyInterstitialAd() {
    if (ads.interstitialAd) ads.interstitialAd->Destroy();
}

void AdsInterstitials::RequestAndLoadAppOpenAd() {
    if (!ads.services || ads.openApId.empty()) return;
    ads.Status("Requesting App Open Ad.");
    ads.services->Main().LoadAppOpen(
        ads.openApId, ScreenOrientation::LandscapeLeft, ads.RequestFor("app-open"),
        [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            if (error || !ad) {
                // Made into a string of its own, because the posted work runs after this
                // callback's error has gone.
                std::string text = error ? error->ToString() : std::string("no ad");
                ads.Post([this, text] { ads.Status("AppOpenAd load failed, error: " + text); });
                return;
            }
            {
                // The lock covers only the handover of the handle and is released before the work
                // is posted.
                std::lock_guard lock(ads.handleMutex);
                ads.appOpenAd = std::move(ad);
            }
            ads.Post([this] {
                ads.Status("AppOpenAd loaded. Please background the app and return.");
                // Nothing full-screen comes up over the age question: it waits for the menu.
                if (!AdsConsent::Stored(ads.engine().prefs) || ads.QuestionOnScreen()) {
                    appOpenWaitsForMenu = true;
                    // Unscaled time goes on while the time scale is 0, so the ad keeps ageing
                    // during a pause.
                    appOpenLoadedAt = ads.engine().time.unscaledTime;
                    return;
                }
                ShowAppOpenAd();
            });
        });
}

// The handle is taken out under the lock and destroyed after it, so Destroy never runs with
// handleMutex held. A second call finds no handle and does nothing.
void AdsInterstitials::ReleaseAppOpenAd() {
    std::shared_ptr<FullScreenAd> gone;
    {
        std::lock_guard lock(ads.handleMutex);
        gone = std::move(ads.appOpenAd);
        ads.appOpenAd = nullptr;
    }
    if (gone) gone->Destroy();
}

void AdsInterstitials::ShowAppOpenAd() {
    if (ads.isShowingAppOpenAd || ads.QuestionOnScreen()) return;
    std::shared_ptr<FullScreenAd> ad = ads.AppOpenAd();
    // A handle already asked to show is not subscribed and shown a second time.
    if (!ad || !ad->IsLoaded()) return;

    // Both endings, closed and failed to show, run this through Post and not directly inside the
    // ad's own callback.
    auto release = [this] { ReleaseAppOpenAd(); };
    ad->Closed.Add([this, release] {
        ads.isShowingAppOpenAd = false;
        ads.Post([this, release] {
            ads.engine().log.Info("AppOpenAd dismissed.");
            release();
        });
    });
    ad->FailedToShow.Add([this, release](const AdError& error) {
        ads.isShowingAppOpenAd = false;
        std::string message = error.message;
        ads.Post([this, release, message] {
            ads.Status("AppOpenAd present failed, error: " + message);
            release();
        });
    });
    ad->Opened.Add([this] {
        ads.isShowingAppOpenAd = true;
        ads.Post([this] { ads.engine().log.Info("AppOpenAd presented."); });
    });
    ad->Impression.Add([this] { ads.Post([this] { ads.engine().log.Info("AppOpenAd recorded an impression."); }); });
    ad->Paid.Add([this](const AdValue& value) {
        // The fields are copied out because the value is only a reference, while the posted line
        // is written later.
        std::string currency = value.currencyCode;
        std::int64_t amount = value.value;
        ads.Post([this, currency, amount] {
            // The format has no closing parenthesis, and the line keeps it that way.
            ads.Status("AppOpenAd received a paid event. (currency: " + currency +
                       ", value: " + std::to_string(amount));
        });
    });
    // Comes after all the subscriptions, so no event of this show is missed.
    ad->Show();
    ads.CoverGame();
}

void AdsInterstitials::LoadAdInterstitial() {
    ads.engine().log.Info("Loading Ad Interstitial: " + ads._gameId);
    // Without a game or a placement every load would fail and be retried at once, forever.
    if (!ads.services || ads.veltoAdId.empty() || ads.InterstitialPlacementID.empty()) return;
    // Records the metadata last told to the fallback network, which is what this load goes out
    // under.
    ads.RecordRequest("Velto", "interstitial", ads.consent.FallbackForm());
    ads.services->Fallback().Load(ads.InterstitialPlacementID, &ads);
}

void AdsInterstitials::showVeltoAd() {
    if (ads.VeltoInterAdsReady && !ads.QuestionOnScreen()) ShowVeltoInterstitial();
}

void AdsInterstitials::ShowAd() { ShowVeltoInterstitial(); }

// Does nothing until a loaded app-open ad has been held back. With no active scene, on the splash
// scene or with a question open, the ad stays held and is looked at again on the next call.
void AdsInterstitials::Update() {
    if (!appOpenWaitsForMenu) return;
    Engine& e = ads.engine();
    const Scene* scene = e.scenes().ActiveScene();
    if (!scene || scene->buildIndex == static_cast<int>(Constants::Scene::Splash) || ads.QuestionOnScreen()) return;
    // Cleared before the decision, so a held ad gets one attempt and is not tried again on later
    // calls.
    appOpenWaitsForMenu = false;
    // The limit is 14400 seconds: an ad loaded at 100 is still shown at 14500 and dropped at any
    // later time.
    if (e.time.unscaledTime - appOpenLoadedAt > AppOpenLifetime) {
        e.log.Info("AppOpenAd expired while the age question was open: dropped");
        ReleaseAppOpenAd();
    } else {
        ShowAppOpenAd();
    }
}

// Returns false for another placement or when no interstitial show is open, and then changes
// nothing. Otherwise one show is taken off, so two open shows need two calls, and each starts a
// reload because showing used up the placement.
bool AdsInterstitials::FallbackShowEnded(const std::string& placementId) {
    if (placementId != ads.InterstitialPlacementID || veltoInterShowsOpen == 0) return false;
    --veltoInterShowsOpen;
    LoadAdInterstitial();
    return true;
}

}  // namespace hw
