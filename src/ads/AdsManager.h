#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsBanners.h"
#include "ads/AdsConsent.h"
#include "ads/AdsInterstitials.h"
#include "ads/AdsRewarded.h"
#include "frontend/GameAds.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FallbackInitListener.h"
#include "platform/ads/FallbackLoadListener.h"
#include "platform/ads/FallbackShowListener.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"

namespace hw {

class AdServices;
class MainThreadExecutor;
class Slider;
class Text;
class TypeRegistry;

// The one owner of advertising. It sits on the start-up scene, survives every scene change
// and is reached through `Instance` (the menus and the level, which stand below the ads, find
// it as the game's GameAds). It asks the first-start age and consent question, starts the main
// (Korva) and the fallback (Velto) network, builds every main-network request, owns every ad
// handle and serves banners, interstitials, the app-open ad and rewarded videos.
// The fields and operations below are the ones scene data and the game use; the work behind
// them is done by four parts, each a class of its own over these fields: the question and
// privacy choices (AdsConsent), the banners (AdsBanners), interstitials with the app-open ad
// (AdsInterstitials) and rewarded videos (AdsRewarded).
//
// Threads: the main network calls back on a thread of its own. Those callbacks only record a
// handle or a flag and post the rest (status line, logs, event lists, showing, requesting) to
// the main-thread executor, which Update drains. The fallback network calls back on the
// game's thread.
class AdsManager : public Component,
                   public GameAds,
                   public FallbackInitListener,
                   public FallbackLoadListener,
                   public FallbackShowListener {
public:
    static inline Ref<AdsManager> Instance;

    std::shared_ptr<FullScreenAd> appOpenAd;  // written on the network thread: under handleMutex
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<BannerView> bannerView_2;
    std::shared_ptr<FullScreenAd> interstitialAd;
    std::shared_ptr<FullScreenAd> rewardedAd;
    std::shared_ptr<FullScreenAd> rewardedInterstitialAd;  // under handleMutex
    AdPosition bannerPosition = AdPosition::Bottom;
    std::string bannerId;
    std::string openApId;
    std::string interstetialId;
    std::string rewardedVideoId;
    std::string veltoAdId;
    std::string InterstitialPlacementID;
    std::string RewardedPlacementID;
    std::string _gameId;
    Ref<Slider> AgeSlider;
    Ref<Text> AgeValue;
    Ref<SceneObject> adsConcentPopup;
    Ref<SceneObject> AgeConsent;
    std::atomic<bool> isShowingAppOpenAd{false};
    bool veltoTesting = false;
    bool menuCutscenePlayed = false;
    bool VeltoInterAdsReady = false;
    bool VeltoRewardedAdsReady = false;
    std::string privacyPolicy;
    std::vector<std::string> CrossPromoLinks;
    Ref<Text> statusText;
    // The reward of the video asked for last; every request overwrites it, nothing clears it.
    static inline std::string _rewardType;
    static inline int _reward = 0;

    EventList OnUserEarnedRewardEvent;
    EventList OnAdLoadedEvent;
    EventList OnAdFailedToLoadEvent;
    EventList OnAdOpeningEvent;
    EventList OnAdFailedToShowEvent;
    EventList OnAdClosedEvent;
    EventList OnAdLoadedEvent_2;
    EventList OnAdFailedToLoadEvent_2;
    EventList OnAdOpeningEvent_2;
    EventList OnAdFailedToShowEvent_2;  // banners cannot fail to show: never fired
    EventList OnAdClosedEvent_2;

    // Also from the settings: the rewarded-interstitial unit, the test device, the keyword.
    std::string rewardedInterstitialId;
    std::string testDeviceId;
    std::string keyword;

    AdsManager() = default;
    AdsManager(const AdsManager& other);
    ~AdsManager() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- Core: networks, consent, requests ---
    void InitializeAds();
    void InitializeKorva();
    void HandleInitCompleteAction(const InitializationStatus& status);
    void RequestAds();
    AdRequest CreateAdRequest() const;
    void OnAgeChange();
    void CheckAge();
    void AcceptConsent();
    void RejectConsent();
    void SetConsent();
    // The settings' privacy choices: the age band answered again (1 under 13, 2 from 13 to 15,
    // 3 from 16), and consent given or withdrawn (16 or over only). Stored at once, and the
    // next request on either network carries the new form.
    void ChangeAgeBand(int band) override;
    void ChangeConsent(bool give) override;
    // The privacy choice in force, as the settings show it ("13 to 15", "not answered").
    std::string DescribePrivacy() const override;
    // True when the stored answer is 16 or over: only then is there a consent to give or withdraw.
    bool AsksConsent() const override;
    void LoadNextScene();
    void ReadPrivacyPolicy();
    void OpenCrossPromoLink(int index) override;
    void PlayMenuCutScene();
    bool IsMenuCutScenePlayed() const;
    void OpenAdInspector();

    // --- Banners ---
    void RequestBanner();
    void BannerLeft();
    void DestroyBannerAd();
    void RequestBanner_2();
    void DestroyBannerAd_2();

    // --- Interstitials and the app-open ad ---
    void ShowKorvaInterstetial() override;
    void ShowVeltoVideoAd() override;
    void KorvaInterstetial();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestInterstitial();
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();

    // --- Rewarded ads ---
    // True when a video was asked to show on either network.
    bool ShowRewardedAd(std::string rewardType, int reward) override;
    void RequestAndLoadRewardedAd();
    void RewardUser();
    void ShowRewardedAd();
    void KorvaRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();

    // --- Fallback network ---
    void LoadAdInterstitial();
    void LoadAdRewarded();
    void showVeltoAd();
    void showVeltoVideoRewardedAd();
    void ShowAd();

    void OnInitializationComplete() override;
    void OnInitializationFailed(FallbackInitError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, FallbackLoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& placementId, FallbackShowError error, const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, ShowCompletion state) override;

    // The networks of this run; none on a second manager that is about to go.
    AdServices* Services() const { return services.get(); }
    // The handles the network thread writes, read safely from the game's thread.
    std::shared_ptr<FullScreenAd> AppOpenAd() const;
    std::shared_ptr<FullScreenAd> RewardedInterstitialAd() const;

    // One ad request as the ad test screen lists it.
    struct RequestRecord {
        std::string network;  // "Korva" or "Velto"
        std::string format;
        std::string form;  // the privacy form it carried
    };
    // The last requests (up to RequestLogLength), oldest first.
    std::vector<RequestRecord> RecentRequests() const;
    static constexpr std::size_t RequestLogLength = 8;

    static void Reflect(TypeRegistry& types);

private:
    // The parts behind the operations above; each works on the fields of this manager.
    friend class AdsBanners;
    friend class AdsConsent;
    friend class AdsInterstitials;
    friend class AdsRewarded;

    // Reads the unit identifiers, placements and addresses from the settings' "ads" object.
    void ReadSettings();
    // Writes the status line (and the log, where the lines can be looked back on).
    void Status(const std::string& text);
    // Queues work for the game's thread; safe from the network's thread. Dropped when the
    // manager is gone by the time it would run.
    void Post(std::function<void()> work) const;
    // Fires an event list on the game's thread.
    void PostEvent(EventList AdsManager::*list) const;
    bool InterstitialLoaded() const { return interstitialAd && interstitialAd->IsLoaded(); }
    bool RewardedLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }
    void ShowPopup(const std::string& heading, const std::string& text);
    // True while the age panel or the consent popup is up: nothing full-screen shows over them.
    bool QuestionOnScreen() const { return consent.QuestionOnScreen(); }
    // A fresh main-network request, written down in the request log.
    AdRequest RequestFor(const char* format);
    void RecordRequest(std::string_view network, std::string_view format, std::string_view form);
    // Hides the game behind a full-screen ad at once, not a frame later.
    void CoverGame();

    std::unique_ptr<AdServices> services;
    std::shared_ptr<MainThreadExecutor> executor;
    mutable std::mutex handleMutex;  // the handles the network thread writes
    // The request log as a ring whose records and line keep their storage: a request adds
    // no text of its own once the ring has gone round.
    std::array<RequestRecord, RequestLogLength> requestLog;
    std::size_t requestsLogged = 0;  // ever; the next record goes to requestsLogged % RequestLogLength
    std::string requestLine;
    AdsConsent consent{*this};
    AdsBanners banners{*this};
    AdsInterstitials interstitials{*this};
    AdsRewarded rewarded{*this};
};

}  // namespace hw
