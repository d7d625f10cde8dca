/*
 * Requests, loads and destroys two banners whose handles live in the ad manager. A request
 * destroys the banner already in its slot, creates a new one on the main network, subscribes four
 * listeners and only then loads. The listeners pass a manager method to PostEvent instead of
 * calling it themselves. Without services or a banner id a request returns first, so an old banner
 * stays as it was.
 */
#include "ads/AdsBanners.h"

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "gameplay/Constants.h"
#include "platform/core/Engine.h"

namespace hw {

void AdsBanners::RequestFirstBannerAt(AdPosition position) {
    if (!ads.services || ads.bannerId.empty()) return;
    ads.Status("Requesting Banner Ad.");
    ads.Status("Id Assined Banner Ad.");
    if (ads.bannerView) ads.bannerView->Destroy();
    ads.bannerView = ads.services->Main().CreateBanner(ads.bannerId, AdSize::Smart(), position);
    ads.Status("sized Banner Ad.");
    // Subscribed before Load, so no answer can come before its listener. Each lambda captures this
    // object, which must outlive the subscriptions.
    ads.bannerView->Loaded.Add([this] { ads.PostEvent(&AdsManager::OnAdLoadedEvent); });
    ads.bannerView->FailedToLoad.Add([this](const AdError&) { ads.PostEvent(&AdsManager::OnAdFailedToLoadEvent); });
    ads.bannerView->Opened.Add([this] { ads.PostEvent(&AdsManager::OnAdOpeningEvent); });
    ads.bannerView->Closed.Add([this] { ads.PostEvent(&AdsManager::OnAdClosedEvent); });
    ads.Status("events added Banner Ad.");
    ads.bannerView->Load(ads.RequestFor("banner"));
    ads.Status("loaded Banner Ad.");
}

void AdsBanners::DestroyBannerAd() {
    if (ads.bannerView) ads.bannerView->Destroy();
}

// Uses the same bannerId as the first banner; the separate _2 events let the manager tell them
// apart.
void AdsBanners::RequestBanner_2() {
    if (!ads.services || ads.bannerId.empty()) return;
    ads.Status("Requesting Banner Ad.");
    if (ads.bannerView_2) ads.bannerView_2->Destroy();
    ads.bannerView_2 = ads.services->Main().CreateBanner(ads.bannerId, AdSize::FullBanner(), AdPosition::BottomLeft);
    ads.bannerView_2->Loaded.Add([this] { ads.PostEvent(&AdsManager::OnAdLoadedEvent_2); });
    ads.bannerView_2->FailedToLoad.Add([this](const AdError&) { ads.PostEvent(&AdsManager::OnAdFailedToLoadEvent_2); });
    ads.bannerView_2->Opened.Add([this] { ads.PostEvent(&AdsManager::OnAdOpeningEvent_2); });
    ads.bannerView_2->Closed.Add([this] { ads.PostEvent(&AdsManager::OnAdClosedEvent_2); });
    ads.Status("Loading Banner Ad.");
    ads.bannerView_2->Load(ads.RequestFor("banner"));
}

void AdsBanners::DestroyBannerAd_2() {
    if (ads.bannerView_2) ads.bannerView_2->Destroy();
}

}  // namespace hw
