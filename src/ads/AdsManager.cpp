/*
 * Runs the game's ads from one component that stays alive across scene changes: it reads and
 * checks the ad settings, starts both ad networks and hands each operation to the part that
 * carries it out (consent, banners, interstitials, rewarded ads). The first manager's Awake builds
 * the services and the executor; Start then starts the networks, and the main network's completion
 * callback leads to the first round of requests. Main-network callbacks handled here queue their
 * work through Post, and Update drains that queue once a frame. The fallback network reports
 * through the listener methods, which tell interstitial from rewarded by placement name. Reflect
 * registers the fields and operations under the names that scene data and calls by name use.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/AdServices.h"
#include "ads/AdsConsent.h"
#include "gameplay/Constants.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "widgets/GenericPopup.h"

namespace hw {

namespace {

constexpr const char* PopupName = "complete";

// A main-network unit: a prefix, a 16-digit publisher number, a slash and a 10-digit unit number.
constexpr const char* MainUnitIdForm = "a unit identifier (prefix-16 digits/10 digits)";
// Splits the text at its first slash and at the last dash before it, then checks the three pieces.
// For "ab-1234567890123456/1234567890" the dash is at 2 and the slash at 19: 3 + 16 = 19 ends at
// the slash, and 20 + 10 = 30 ends at the text's end, so it passes. One digit more or less in
// either number breaks its sum.
bool IsMainUnitId(const std::string& id) {
    const size_t slash = id.find('/');
    // The search runs backwards from the slash, so a prefix may hold dashes of its own and a dash
    // after the slash is not taken. Without a slash it starts at the text's end, and the next line
    // refuses the text anyway.
    const size_t dash = id.rfind('-', slash);
    if (slash == std::string::npos || dash == std::string::npos || dash == 0) return false;
    auto digits = [&](size_t from, size_t count) {
        // The count also selects the required end: the 10-digit number must reach the end of the
        // text, the 16-digit one must stop exactly at the slash. This test comes before the loop
        // and keeps its indexes inside the text.
        if (from + count != (count == 10 ? id.size() : slash)) return false;
        for (size_t i = from; i < from + count; ++i)
            if (id[i] < '0' || id[i] > '9') return false;
        return true;
    };
    // The prefix may hold letters, digits and dashes. It cannot be empty here, because a dash at
    // position 0 was refused above.
    for (size_t i = 0; i < dash; ++i) {
        const char c = id[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return digits(dash + 1, 16) && digits(slash + 1, 10);
}

// Empty text is refused explicitly, since the loop alone would let it pass.
bool IsDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A fallback placement: letters, digits and _ - . only.
constexpr const char* PlacementIdForm = "a placement name (letters, digits, _ - .)";
bool IsPlacementId(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// Upper case only: the same identifier written with a to f is refused.
bool IsTestDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

// Copies the settings, scene references and event lists by hand. What is not listed starts fresh
// in the copy, among it the services, the executor, the ready flags and the request log. The parts
// are left out too: AdsInterstitials, for one, holds a reference to its manager, so a copied one
// would go on working for the original. A new field that scene data fills has to be added to this
// list.
AdsManager::AdsManager(const AdsManager& other)
    : Component(other),
      FallbackInitListener(other),
      FallbackLoadListener(other),
      FallbackShowListener(other),
      bannerPosition(other.bannerPosition),
      bannerId(other.bannerId),
      openApId(other.openApId),
      interstetialId(other.interstetialId),
      rewardedVideoId(other.rewardedVideoId),
      veltoAdId(other.veltoAdId),
      InterstitialPlacementID(other.InterstitialPlacementID),
      RewardedPlacementID(other.RewardedPlacementID),
      AgeSlider(other.AgeSlider),
      AgeValue(other.AgeValue),
      adsConcentPopup(other.adsConcentPopup),
      AgeConsent(other.AgeConsent),
      veltoTesting(other.veltoTesting),
      privacyPolicy(other.privacyPolicy),
      CrossPromoLinks(other.CrossPromoLinks),
      statusText(other.statusText),
      OnUserEarnedRewardEvent(other.OnUserEarnedRewardEvent),
      OnAdLoadedEvent(other.OnAdLoadedEvent),
      OnAdFailedToLoadEvent(other.OnAdFailedToLoadEvent),
      OnAdOpeningEvent(other.OnAdOpeningEvent),
      OnAdFailedToShowEvent(other.OnAdFailedToShowEvent),
      OnAdClosedEvent(other.OnAdClosedEvent),
      OnAdLoadedEvent_2(other.OnAdLoadedEvent_2),
      OnAdFailedToLoadEvent_2(other.OnAdFailedToLoadEvent_2),
      OnAdOpeningEvent_2(other.OnAdOpeningEvent_2),
      OnAdFailedToShowEvent_2(other.OnAdFailedToShowEvent_2),
      OnAdClosedEvent_2(other.OnAdClosedEvent_2),
      rewardedInterstitialId(other.rewardedInterstitialId),
      testDeviceId(other.testDeviceId),
      keyword(other.keyword) {}

AdsManager::~AdsManager() {
    // The network thread goes before any field its callbacks write.
    services.reset();
}

// --- Life cycle -----------------------------------------------------------------------

void AdsManager::Awake() {
    // Instance is set only near the end, so "first" holds for the whole method. A second manager
    // runs the shared steps but never gets services, and the methods that test for them return
    // early on it.
    Engine& e = engine();
    const bool first = !Instance;
    if (first) {
        ReadSettings();
        services = std::make_unique<AdServices>(e, AdServices::ReadBehaviour(e.settings, e.log));
        executor = services->Executor();
    }

    // Stands before the early return below, so coming back to the start-up scene also restores
    // normal speed.
    e.time.timeScale = 1;
    // Without a sound stored answer the question is asked (again), and until it is answered
    // every request goes out in the most restrictive form.
    const std::optional<AdsConsent::Answer> stored = AdsConsent::Stored(e.prefs, first ? &e.log : nullptr);
    const bool answered = stored.has_value();
    // The fallback network hears the stored answer before it is first started.
    if (first) consent.SendFallbackMetaData(AdsConsent::FormOf(stored).fallbackMetaData);
    // With an answer stored, the fallback placements load and the menu opens after a delay of 5.
    // The three names are plain text matching operations registered in Reflect, so the compiler
    // will not notice when a method is renamed. Without an answer the scene is not left from here,
    // and the age panel stays up.
    if (answered) {
        InitializeAds();
        Invoke("LoadAdInterstitial", 5);
        Invoke("LoadAdRewarded", 5);
        if (adsConcentPopup) adsConcentPopup->SetActive(false);
        Invoke("LoadNextScene", 5);
    } else if (AgeConsent) {
        AgeConsent->SetActive(true);
    } else {
        e.log.Error("AdsManager: no age panel (AgeConsent) to ask the first-start question");
    }
    e.system.keepScreenAwake = true;

    if (!first) {
        // A second manager (a return to the start-up scene): the first one stays in charge.
        e.Destroy(gameObject());
        return;
    }
    // Only the first manager gets this far. From here on, any later Awake sees Instance set and
    // removes its own object.
    Instance = this;
    e.DontDestroyOnLoad(gameObject());
    // The engine receives a bare pointer while this manager keeps ownership, so OnDestroy has to
    // take the service out again before freeing it.
    e.AddFrameService(services.get());
}

void AdsManager::Start() {
    menuCutscenePlayed = false;
    // Runs whether or not the age question has been answered. Unlike InitializeAds, this call
    // passes no listener, and an empty id leaves the fallback network alone.
    if (services && !veltoAdId.empty()) services->Fallback().Initialize(veltoAdId, veltoTesting, nullptr);
    InitializeKorva();
}

void AdsManager::Update() {
    // Queued callback work runs first, so the interstitial part sees its results in the same
    // frame. A manager that never got services has no executor to drain.
    if (executor) executor->Drain();
    interstitials.Update();
}

void AdsManager::OnDestroy() {
    // A second manager has no services and leaves here, so destroying it does not touch the first
    // one's. For the first, the frame service is removed before it is freed; in the other order
    // the engine would hold a dangling pointer.
    if (!services) return;
    engine().RemoveFrameService(services.get());
    services.reset();
}

// Fills the ad fields from the settings, replacing whatever scene data put there. Each value's
// type is checked before it is read, so a wrong one costs only its own feature and a log line, and
// the rest is still read.
void AdsManager::ReadSettings() {
    Engine& e = engine();
    const nlohmann::json& all = e.settings;
    // Starts as an empty object so that the lookups below work even when there is no usable "ads"
    // entry. Each text setting then reports itself missing and says what is off.
    nlohmann::json ads = nlohmann::json::object();
    if (all.is_object() && all.contains("ads")) {
        if (all["ads"].is_object())
            ads = all["ads"];
        else
            e.log.Error("ad settings: \"ads\" is not an object; every ad is off");
    }

    // One row per text setting: its key, the field it fills, the consequence named in the log, and
    // an optional check with the wording for a failed one. A new text setting needs only a new
    // row.
    struct TextSetting {
        const char* key;
        std::string AdsManager::*field;
        const char* whenMissing;
        bool (*wellFormed)(const std::string&);  // none: any text
        const char* form;
    };
    static const TextSetting texts[] = {
        {"bannerId", &AdsManager::bannerId, "banners are off", &IsMainUnitId, MainUnitIdForm},
        {"openApId", &AdsManager::openApId, "the app-open ad is off", &IsMainUnitId, MainUnitIdForm},
        {"interstetialId", &AdsManager::interstetialId, "main-network interstitials are off", &IsMainUnitId,
         MainUnitIdForm},
        {"rewardedVideoId", &AdsManager::rewardedVideoId, "main-network rewarded videos are off", &IsMainUnitId,
         MainUnitIdForm},
        {"rewardedInterstitialId", &AdsManager::rewardedInterstitialId, "rewarded interstitials are off", &IsMainUnitId,
         MainUnitIdForm},
        {"veltoAdId", &AdsManager::veltoAdId, "the fallback network is off", &IsDigits, "digits"},
        {"InterstitialPlacementID", &AdsManager::InterstitialPlacementID, "fallback interstitials are off",
         &IsPlacementId, PlacementIdForm},
        {"RewardedPlacementID", &AdsManager::RewardedPlacementID, "fallback rewarded videos are off", &IsPlacementId,
         PlacementIdForm},
        {"keyword", &AdsManager::keyword, "consented requests carry no keyword", nullptr, ""},
        {"testDeviceId", &AdsManager::testDeviceId, "no test device is registered", nullptr, ""},
    };
    for (const TextSetting& s : texts) {
        std::string& field = this->*s.field;
        // Cleared before the lookup, so that a missing or non-text entry leaves the field empty
        // and not at its scene value. Empty is what the rest of the code takes as "off".
        field.clear();
        auto it = ads.find(s.key);
        const std::string name = std::string("ad settings: \"ads.") + s.key + "\"";
        // The type is tested before the value is fetched, because fetching a string from another
        // JSON type throws.
        if (it != ads.end() && !it->is_string()) {
            e.log.Error(name + " is not text: " + s.whenMissing);
            continue;
        }
        if (it != ads.end()) field = it->get<std::string>();
        // Missing and empty count as the same and only warn; a malformed value is an error. For
        // example, "12a" for veltoAdId fails IsDigits, is logged as not being digits with "the
        // fallback network is off", and the field is emptied.
        if (field.empty()) {
            e.log.Warn(name + " is missing or empty: " + s.whenMissing);
        } else if (s.wellFormed && !s.wellFormed(field)) {
            // Refused whole: a request for a unit that cannot exist would only ever fail.
            e.log.Error(name + " is not " + s.form + ": " + s.whenMissing);
            field.clear();
        }
    }
    // Checked apart from the table because a bad value here turns no ad off and deserves only a
    // warning. An empty one was already reported by the loop.
    if (!testDeviceId.empty() && !IsTestDeviceId(testDeviceId)) {
        e.log.Warn(
            "ad settings: \"ads.testDeviceId\" is not 32 upper-case hexadecimal digits: no test device is registered");
        testDeviceId.clear();
    }

    // Test mode needs a real JSON true; the text "true" or the number 1 leaves it off with a
    // warning.
    veltoTesting = false;
    if (auto it = ads.find("veltoTesting"); it != ads.end()) {
        if (it->is_boolean())
            veltoTesting = it->get<bool>();
        else
            e.log.Warn("ad settings: \"ads.veltoTesting\" is not true or false: test mode is off");
    }

    CrossPromoLinks.clear();
    if (auto it = ads.find("CrossPromoLinks"); it != ads.end()) {
        if (!it->is_array()) {
            e.log.Warn("ad settings: \"ads.CrossPromoLinks\" is not a list: no cross-promotion links");
        } else {
            // A skipped entry leaves no gap, so later links move up: from ["a", 5, "b"] the list
            // becomes "a", "b", and OpenCrossPromoLink(1) opens "b".
            for (const auto& link : *it) {
                if (link.is_string())
                    CrossPromoLinks.push_back(link.get<std::string>());
                else
                    e.log.Warn("ad settings: an entry of \"ads.CrossPromoLinks\" is not text: skipped");
            }
        }
    }

    // The privacy page is the game's one privacy address unless the ads name their own.
    privacyPolicy.clear();
    // An "ads.privacyPolicy" that is not text counts as absent and gives way to the top-level
    // "privacyPolicyUrl". If neither is text the address stays empty, and ReadPrivacyPolicy only
    // logs a warning.
    if (auto it = ads.find("privacyPolicy"); it != ads.end() && it->is_string())
        privacyPolicy = it->get<std::string>();
    else if (all.is_object() && all.contains("privacyPolicyUrl") && all["privacyPolicyUrl"].is_string())
        privacyPolicy = all["privacyPolicyUrl"].get<std::string>();
}

// --- Helpers --------------------------------------------------------------------------

void AdsManager::Status(const std::string& text) {
    // The label is optional, the log line is not. As this writes to a UI object, the network
    // callbacks here call it inside Post.
    if (statusText) statusText->text = text;
    engine().log.Info("ad status: " + text);
}

// Queues work until Update drains the executor. The closure holds the manager's life token and
// tests it only when the work runs, so work that captured "this" is skipped if the manager has
// gone in the meantime. Without an executor the work is dropped.
void AdsManager::Post(std::function<void()> work) const {
    if (!executor) return;
    executor->Post([life = LifeTokenOf(), work = std::move(work)] {
        if (life->alive) work();
    });
}

// Takes a pointer to the member and not the list itself, so the list is read when the work runs
// and reflects any change made since it was queued.
void AdsManager::PostEvent(EventList AdsManager::*list) const {
    Post([this, list] { (this->*list).Invoke(engine()); });
}

void AdsManager::ShowPopup(const std::string& heading, const std::string& text) {
    if (GenericPopup* popup = GenericPopup::instance.Get())
        popup->ShowPopup(PopupName, heading, text, false);
    else
        engine().log.Warn("no popup service for the message: " + heading + " / " + text);
}

void AdsManager::CoverGame() {
    if (services) services->UpdatePause();
}

// The lock covers only the copying of the pointer. The returned copy shares ownership, so the ad
// stays alive for the caller even if the field is replaced right afterwards.
std::shared_ptr<FullScreenAd> AdsManager::AppOpenAd() const {
    std::lock_guard lock(handleMutex);
    return appOpenAd;
}

std::shared_ptr<FullScreenAd> AdsManager::RewardedInterstitialAd() const {
    std::lock_guard lock(handleMutex);
    return rewardedInterstitialAd;
}

// --- Networks, consent, requests ------------------------------------------------------

void AdsManager::InitializeAds() {
    // Set before the check, so _gameId shows the configured id even when nothing is started.
    // Passing this manager as listener brings the outcome to OnInitializationComplete or
    // OnInitializationFailed.
    _gameId = veltoAdId;
    if (!services || veltoAdId.empty()) return;
    services->Fallback().Initialize(veltoAdId, veltoTesting, this);
}

void AdsManager::InitializeKorva() {
    if (!services) return;
    MainAdNetwork& main = services->Main();
    // Both settings go in before Initialize, because its callback leads to RequestAds and the
    // first requests must already carry the right configuration.
    main.SetPauseOnBackground(true);
    // The stored answer applies from the first request of every start; none stored: a child's.
    main.SetRequestConfiguration(consent.StartConfiguration());
    main.Initialize([this](const InitializationStatus& status) { HandleInitCompleteAction(status); });
}

void AdsManager::HandleInitCompleteAction(const InitializationStatus&) {
    // The status itself is not looked at: requests go out however the adapters fared. The work is
    // posted because it changes the label and starts requests through the parts.
    Post([this] {
        Status("Initialization complete");
        if (statusText) statusText->color = Color{1, 1, 1, 1};
        RequestAds();
    });
}

void AdsManager::RequestAds() {
    // Covers four main-network formats. The rewarded interstitial is not in this round and has its
    // own request method.
    RequestBanner();
    RequestInterstitial();
    RequestAndLoadRewardedAd();
    RequestAndLoadAppOpenAd();
}

AdRequest AdsManager::RequestFor(const char* format) {
    // Builds the request and logs it together with the consent form in force at that moment, so
    // RecentRequests can show under which form each one was made.
    AdRequest request = CreateAdRequest();
    RecordRequest("Korva", format, consent.FormText());
    return request;
}

void AdsManager::RecordRequest(std::string_view network, std::string_view format, std::string_view form) {
    // A ring: the counter keeps growing and its remainder picks the slot, so the oldest record is
    // overwritten once the ring is full. If the length were 4, the sixth request (counter 5) would
    // go to slot 1. Assigning into the existing strings lets them reuse their memory.
    RequestRecord& record = requestLog[requestsLogged++ % RequestLogLength];
    record.network.assign(network);
    record.format.assign(format);
    record.form.assign(form);
    requestLine.assign("ad request: ").append(network).append(" ").append(format).append(" (").append(form).append(")");
    engine().log.Info(requestLine);
}

std::vector<AdsManager::RequestRecord> AdsManager::RecentRequests() const {
    std::vector<RequestRecord> out;
    // Returns the records oldest first. If the length were 4 and six had been logged, count is 4
    // and i runs from 2 to 5, reading slots 2, 3, 0, 1. Taking the minimum keeps the subtraction
    // from going below zero while the ring is not yet full.
    const std::size_t count = std::min(requestsLogged, RequestLogLength);
    for (std::size_t i = requestsLogged - count; i < requestsLogged; ++i)
        out.push_back(requestLog[i % RequestLogLength]);
    return out;
}

void AdsManager::LoadNextScene() { engine().scenes().LoadScene(static_cast<int>(Constants::Scene::MainMenu)); }

void AdsManager::ReadPrivacyPolicy() {
    if (privacyPolicy.empty()) {
        engine().log.Warn("privacy policy: no address in the settings");
        return;
    }
    engine().system.OpenURL(privacyPolicy);
}

void AdsManager::OpenCrossPromoLink(int index) {
    // The size is converted to int so that a negative index compares as negative. Only after this
    // check is the index turned into an unsigned one. With an empty list every index is refused.
    if (index < 0 || index >= static_cast<int>(CrossPromoLinks.size())) {
        engine().log.Warn("cross-promotion link " + std::to_string(index) + ": no such link (there are " +
                          std::to_string(CrossPromoLinks.size()) + ")");
        return;
    }
    engine().system.OpenURL(CrossPromoLinks[static_cast<size_t>(index)]);
}

void AdsManager::PlayMenuCutScene() { menuCutscenePlayed = true; }

bool AdsManager::IsMenuCutScenePlayed() const { return menuCutscenePlayed; }

void AdsManager::OpenAdInspector() {
    if (!services) return;
    // The callback may bring an error or nothing. Its text is copied into the posted work, which
    // runs later, when the error object of this call may be gone.
    services->Main().OpenAdInspector([this](std::optional<AdError> error) {
        if (error) {
            std::string message = error->message;
            Post([this, message] { Status("Ad Inspector failed to open, error: " + message); });
        } else {
            Post([this] { Status("Ad Inspector closed."); });
        }
    });
}

// --- Banners --------------------------------------------------------------------------

// The first banner, at `position`; a banner already there is replaced.
// --- Interstitials and the app-open ad ------------------------------------------------

// --- Rewarded ads ---------------------------------------------------------------------

// --- Fallback network -----------------------------------------------------------------

// --- The parts' operations, as scene data and the game call them ------------------------

AdRequest AdsManager::CreateAdRequest() const { return consent.CreateAdRequest(); }
void AdsManager::OnAgeChange() { consent.OnAgeChange(); }
void AdsManager::CheckAge() { consent.CheckAge(); }
void AdsManager::AcceptConsent() { consent.AcceptConsent(); }
void AdsManager::RejectConsent() { consent.RejectConsent(); }
void AdsManager::SetConsent() { consent.SetConsent(); }
void AdsManager::ChangeAgeBand(int band) { consent.ChangeAgeBand(band); }
void AdsManager::ChangeConsent(bool give) { consent.ChangeConsent(give); }
std::string AdsManager::DescribePrivacy() const { return consent.DescribePrivacy(); }
bool AdsManager::AsksConsent() const { return consent.AsksConsent(); }

void AdsManager::RequestBanner() { banners.RequestFirstBannerAt(bannerPosition); }
// Uses the same first banner as RequestBanner, only with a fixed corner in place of
// bannerPosition, so it replaces that banner and does not add another.
void AdsManager::BannerLeft() { banners.RequestFirstBannerAt(AdPosition::TopLeft); }
void AdsManager::DestroyBannerAd() { banners.DestroyBannerAd(); }
void AdsManager::RequestBanner_2() { banners.RequestBanner_2(); }
void AdsManager::DestroyBannerAd_2() { banners.DestroyBannerAd_2(); }

void AdsManager::ShowKorvaInterstetial() { interstitials.ShowKorvaInterstetial(); }
void AdsManager::ShowVeltoVideoAd() { interstitials.ShowVeltoVideoAd(); }
void AdsManager::KorvaInterstetial() { interstitials.KorvaInterstetial(); }
void AdsManager::ShowInterstitialAd() { interstitials.ShowInterstitialAd(); }
void AdsManager::DestroyInterstitialAd() { interstitials.DestroyInterstitialAd(); }
void AdsManager::RequestInterstitial() { interstitials.RequestInterstitial(); }
void AdsManager::RequestAndLoadAppOpenAd() { interstitials.RequestAndLoadAppOpenAd(); }
void AdsManager::ShowAppOpenAd() { interstitials.ShowAppOpenAd(); }
void AdsManager::LoadAdInterstitial() { interstitials.LoadAdInterstitial(); }
void AdsManager::showVeltoAd() { interstitials.showVeltoAd(); }
void AdsManager::ShowAd() { interstitials.ShowAd(); }

// The two ShowRewardedAd forms differ in parameters and result, which is why Reflect needs casts
// to name them.
bool AdsManager::ShowRewardedAd(std::string rewardType, int reward) {
    return rewarded.ShowRewardedAd(std::move(rewardType), reward);
}
void AdsManager::RequestAndLoadRewardedAd() { rewarded.RequestAndLoadRewardedAd(); }
void AdsManager::RewardUser() { rewarded.RewardUser(); }
void AdsManager::ShowRewardedAd() { rewarded.ShowRewardedAd(); }
void AdsManager::KorvaRewardedAd() { rewarded.KorvaRewardedAd(); }
void AdsManager::RequestAndLoadRewardedInterstitialAd() { rewarded.RequestAndLoadRewardedInterstitialAd(); }
void AdsManager::ShowRewardedInterstitialAd() { rewarded.ShowRewardedInterstitialAd(); }
void AdsManager::LoadAdRewarded() { rewarded.LoadAdRewarded(); }
void AdsManager::showVeltoVideoRewardedAd() { rewarded.showVeltoVideoRewardedAd(); }

// --- The fallback network's listener -----------------------------------------------------

void AdsManager::OnInitializationComplete() { engine().log.Info("Velto Ads initialization complete."); }

void AdsManager::OnInitializationFailed(FallbackInitError error, const std::string& message) {
    engine().log.Error("Velto Ads initialization failed: " + std::string(FallbackInitErrorName(error)) + " - " +
                       message);
}

// Raises the ready flag of the placement that loaded; any other name is ignored. The interstitial
// name is compared first.
void AdsManager::OnAdLoaded(const std::string& placementId) {
    if (placementId == InterstitialPlacementID)
        VeltoInterAdsReady = true;
    else if (placementId == RewardedPlacementID)
        VeltoRewardedAdsReady = true;
}

void AdsManager::OnAdFailedToLoad(const std::string& placementId, FallbackLoadError error, const std::string& message) {
    Engine& e = engine();
    const std::string name(FallbackLoadErrorName(error));
    e.log.Info("Error loading Ad Unit " + placementId + ": " + name + " - " + message);
    e.log.Error("Error" + name);
    // Once the services are gone nobody can be asked to load again, so the failure is only logged.
    if (!services) return;
    // The failed placement's flag goes down and the same placement is requested again. A placement
    // that is neither of the two gets only the log lines above.
    if (placementId == InterstitialPlacementID) {
        services->Fallback().Load(InterstitialPlacementID, this);
        VeltoInterAdsReady = false;
    } else if (placementId == RewardedPlacementID) {
        VeltoRewardedAdsReady = false;
        services->Fallback().Load(RewardedPlacementID, this);
    }
}

void AdsManager::OnShowFailure(const std::string& placementId, FallbackShowError error, const std::string& message) {
    engine().log.Info("Error showing Ad Unit " + placementId + ": " + std::string(FallbackShowErrorName(error)) +
                      " - " + message);
    // Both parts are told, and each recognises only shows it asked for. The interstitial part's
    // answer is not used: a failed interstitial loads again without bothering the player, while a
    // failed rewarded video brings a popup.
    interstitials.FallbackShowEnded(placementId);
    // A rewarded video the player asked for and will not see: told as when none was there.
    if (rewarded.FallbackShowEnded(placementId)) ShowPopup("ERROR", "Ad Not Available");
}

void AdsManager::OnShowComplete(const std::string& placementId, ShowCompletion state) {
    // The rewarded part's call stands to the left of && so that it also runs when the show did not
    // complete. The other way round, such a show would never be reported to it as ended.
    interstitials.FallbackShowEnded(placementId);
    // Only a show this manager asked for pays, and each one once.
    if (rewarded.FallbackShowEnded(placementId) && state == ShowCompletion::Completed) RewardUser();
}

// Shows are followed from the asking to the end or failure, so the start of one changes nothing
// here.
void AdsManager::OnShowStart(const std::string&) {}

void AdsManager::OnShowClick(const std::string&) {}

// --- Reflection -----------------------------------------------------------------------

void AdsManager::Reflect(TypeRegistry& types) {
    // The pending reward is static and so outlives any single manager. Without this a restart
    // would begin with the reward left over from the run before.
    types.OnRestart([] {
        _rewardType.clear();
        _reward = 0;
    });
    // The names are text that scene data and calls by name depend on, so their spelling has to
    // stay even where it looks odd. isShowingAppOpenAd is atomic and read through load(), and the
    // static reward values belong to no instance, so these are given as properties with a getter
    // and not as fields.
    types.Component<AdsManager>("AdsManager")
        .Instance([] { return Instance.Get(); })
        .Field("bannerPosition", &AdsManager::bannerPosition)
        .Field("bannerId", &AdsManager::bannerId)
        .Field("openApId", &AdsManager::openApId)
        .Field("interstetialId", &AdsManager::interstetialId)
        .Field("rewardedVideoId", &AdsManager::rewardedVideoId)
        .Field("veltoAdId", &AdsManager::veltoAdId)
        .Field("InterstitialPlacementID", &AdsManager::InterstitialPlacementID)
        .Field("RewardedPlacementID", &AdsManager::RewardedPlacementID)
        .Field("_gameId", &AdsManager::_gameId)
        .Field("AgeSlider", &AdsManager::AgeSlider)
        .Field("AgeValue", &AdsManager::AgeValue)
        .Field("adsConcentPopup", &AdsManager::adsConcentPopup)
        .Field("AgeConsent", &AdsManager::AgeConsent)
        .Property<bool>("isShowingAppOpenAd", [](const AdsManager& m) { return m.isShowingAppOpenAd.load(); })
        .Field("veltoTesting", &AdsManager::veltoTesting)
        .Field("menuCutscenePlayed", &AdsManager::menuCutscenePlayed)
        .Field("VeltoInterAdsReady", &AdsManager::VeltoInterAdsReady)
        .Field("VeltoRewardedAdsReady", &AdsManager::VeltoRewardedAdsReady)
        .Field("privacyPolicy", &AdsManager::privacyPolicy)
        .Field("CrossPromoLinks", &AdsManager::CrossPromoLinks)
        .Field("statusText", &AdsManager::statusText)
        .Property<std::string>("_rewardType", [](const AdsManager&) { return _rewardType; })
        .Property<int>("_reward", [](const AdsManager&) { return _reward; })
        .Field("OnUserEarnedRewardEvent", &AdsManager::OnUserEarnedRewardEvent)
        .Field("OnAdLoadedEvent", &AdsManager::OnAdLoadedEvent)
        .Field("OnAdFailedToLoadEvent", &AdsManager::OnAdFailedToLoadEvent)
        .Field("OnAdOpeningEvent", &AdsManager::OnAdOpeningEvent)
        .Field("OnAdFailedToShowEvent", &AdsManager::OnAdFailedToShowEvent)
        .Field("OnAdClosedEvent", &AdsManager::OnAdClosedEvent)
        .Field("OnAdLoadedEvent_2", &AdsManager::OnAdLoadedEvent_2)
        .Field("OnAdFailedToLoadEvent_2", &AdsManager::OnAdFailedToLoadEvent_2)
        .Field("OnAdOpeningEvent_2", &AdsManager::OnAdOpeningEvent_2)
        .Field("OnAdFailedToShowEvent_2", &AdsManager::OnAdFailedToShowEvent_2)
        .Field("OnAdClosedEvent_2", &AdsManager::OnAdClosedEvent_2)
        .Field("rewardedInterstitialId", &AdsManager::rewardedInterstitialId)
        .Field("testDeviceId", &AdsManager::testDeviceId)
        .Field("keyword", &AdsManager::keyword)
        .Op("InitializeAds", &AdsManager::InitializeAds)
        .Op("InitializeKorva", &AdsManager::InitializeKorva)
        .Op("RequestAds", &AdsManager::RequestAds)
        .Op("OnAgeChange", &AdsManager::OnAgeChange)
        .Op("CheckAge", &AdsManager::CheckAge)
        .Op("AcceptConsent", &AdsManager::AcceptConsent)
        .Op("RejectConsent", &AdsManager::RejectConsent)
        .Op("SetConsent", &AdsManager::SetConsent)
        .Op("ChangeAgeBand", &AdsManager::ChangeAgeBand)
        .Op("ChangeConsent", &AdsManager::ChangeConsent)
        .Op("DescribePrivacy", &AdsManager::DescribePrivacy)
        .Op("AsksConsent", &AdsManager::AsksConsent)
        .Op("LoadNextScene", &AdsManager::LoadNextScene)
        .Op("ReadPrivacyPolicy", &AdsManager::ReadPrivacyPolicy)
        .Op("OpenCrossPromoLink", &AdsManager::OpenCrossPromoLink)
        .Op("PlayMenuCutScene", &AdsManager::PlayMenuCutScene)
        .Op("IsMenuCutScenePlayed", &AdsManager::IsMenuCutScenePlayed)
        .Op("OpenAdInspector", &AdsManager::OpenAdInspector)
        .Op("RequestBanner", &AdsManager::RequestBanner)
        .Op("BannerLeft", &AdsManager::BannerLeft)
        .Op("DestroyBannerAd", &AdsManager::DestroyBannerAd)
        .Op("RequestBanner_2", &AdsManager::RequestBanner_2)
        .Op("DestroyBannerAd_2", &AdsManager::DestroyBannerAd_2)
        .Op("ShowKorvaInterstetial", &AdsManager::ShowKorvaInterstetial)
        .Op("ShowVeltoVideoAd", &AdsManager::ShowVeltoVideoAd)
        .Op("KorvaInterstetial", &AdsManager::KorvaInterstetial)
        .Op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
        .Op("DestroyInterstitialAd", &AdsManager::DestroyInterstitialAd)
        .Op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .Op("RequestAndLoadAppOpenAd", &AdsManager::RequestAndLoadAppOpenAd)
        .Op("ShowAppOpenAd", &AdsManager::ShowAppOpenAd)
        // The form with a reward first: a call by name alone means that one.
        .Op("ShowRewardedAd", static_cast<bool (AdsManager::*)(std::string, int)>(&AdsManager::ShowRewardedAd))
        .Op("ShowRewardedAd", static_cast<void (AdsManager::*)()>(&AdsManager::ShowRewardedAd))
        .Op("RequestAndLoadRewardedAd", &AdsManager::RequestAndLoadRewardedAd)
        .Op("RewardUser", &AdsManager::RewardUser)
        .Op("KorvaRewardedAd", &AdsManager::KorvaRewardedAd)
        .Op("RequestAndLoadRewardedInterstitialAd", &AdsManager::RequestAndLoadRewardedInterstitialAd)
        .Op("ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd)
        .Op("LoadAdInterstitial", &AdsManager::LoadAdInterstitial)
        .Op("LoadAdRewarded", &AdsManager::LoadAdRewarded)
        .Op("showVeltoAd", &AdsManager::showVeltoAd)
        .Op("showVeltoVideoRewardedAd", &AdsManager::showVeltoVideoRewardedAd)
        .Op("ShowAd", &AdsManager::ShowAd);
}

}  // namespace hw
