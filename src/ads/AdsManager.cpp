#include "ads/AdsManager.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/AdServices.h"
#include "ads/AdsConsent.h"
#include "gameplay/Constants.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "widgets/GenericPopup.h"

namespace hw {

namespace {

constexpr const char* ConsentKey = AdsConsent::ConsentKey;
// An app-open ad is good for four hours after it has loaded.
constexpr double AppOpenLifetime = 4 * 3600;
// How many requests the ad test screen lists.
constexpr size_t RequestLogLength = 8;
constexpr const char* PopupName = "complete";

// The age as the label shows it: a whole number without decimals, otherwise up to seven
// significant digits.
std::string FormatAge(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string FormatAmount(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A main-network unit: a prefix, a 16-digit publisher number, a slash and a 10-digit unit number.
constexpr const char* MainUnitIdForm = "a unit identifier (prefix-16 digits/10 digits)";
bool IsMainUnitId(const std::string& id) {
    const size_t slash = id.find('/');
    const size_t dash = id.rfind('-', slash);
    if (slash == std::string::npos || dash == std::string::npos || dash == 0) return false;
    auto digits = [&](size_t from, size_t count) {
        if (from + count != (count == 10 ? id.size() : slash)) return false;
        for (size_t i = from; i < from + count; ++i)
            if (id[i] < '0' || id[i] > '9') return false;
        return true;
    };
    for (size_t i = 0; i < dash; ++i) {
        const char c = id[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return digits(dash + 1, 16) && digits(slash + 1, 10);
}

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

bool IsTestDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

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
    Engine& e = engine();
    const bool first = !Instance;
    if (first) {
        ReadSettings();
        services = std::make_unique<AdServices>(e, AdServices::ReadBehaviour(e.settings, e.log));
        executor = services->Executor();
    }

    e.time.timeScale = 1;
    // Without a sound stored answer the question is asked (again), and until it is answered
    // every request goes out in the most restrictive form.
    const std::optional<AdsConsent::Answer> stored = AdsConsent::Stored(e.prefs, first ? &e.log : nullptr);
    const bool answered = stored.has_value();
    // The fallback network hears the stored answer before it is first started.
    if (first) SendFallbackMetaData(AdsConsent::FormOf(stored).fallbackMetaData);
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
    Instance = this;
    e.DontDestroyOnLoad(gameObject());
    e.AddFrameService(services.get());
}

void AdsManager::Start() {
    menuCutscenePlayed = false;
    if (services && !veltoAdId.empty()) services->Fallback().Initialize(veltoAdId, veltoTesting, nullptr);
    InitializeKorva();
}

void AdsManager::Update() {
    if (executor) executor->Drain();
    // An app-open ad that loaded before the age question was answered waits for the menu.
    if (appOpenWaitsForMenu) {
        const Scene* scene = engine().scenes().ActiveScene();
        if (scene && scene->buildIndex != static_cast<int>(Constants::Scene::Splash) && !QuestionOnScreen()) {
            appOpenWaitsForMenu = false;
            if (engine().time.unscaledTime - appOpenLoadedAt > AppOpenLifetime) {
                engine().log.Info("AppOpenAd expired while the age question was open: dropped");
                ReleaseAppOpenAd();
            } else {
                ShowAppOpenAd();
            }
        }
    }
}

void AdsManager::OnDestroy() {
    if (!services) return;
    engine().RemoveFrameService(services.get());
    services.reset();
}

void AdsManager::ReadSettings() {
    Engine& e = engine();
    const nlohmann::json& all = e.settings;
    nlohmann::json ads = nlohmann::json::object();
    if (all.is_object() && all.contains("ads")) {
        if (all["ads"].is_object())
            ads = all["ads"];
        else
            e.log.Error("ad settings: \"ads\" is not an object; every ad is off");
    }

    struct TextSetting {
        const char* key;
        std::string AdsManager::*field;
        const char* whenMissing;
        bool (*wellFormed)(const std::string&);   // none: any text
        const char* form;
    };
    static const TextSetting texts[] = {
        {"bannerId", &AdsManager::bannerId, "banners are off", &IsMainUnitId, MainUnitIdForm},
        {"openApId", &AdsManager::openApId, "the app-open ad is off", &IsMainUnitId, MainUnitIdForm},
        {"interstetialId", &AdsManager::interstetialId, "main-network interstitials are off", &IsMainUnitId,
         MainUnitIdForm},
        {"rewardedVideoId", &AdsManager::rewardedVideoId, "main-network rewarded videos are off", &IsMainUnitId,
         MainUnitIdForm},
        {"rewardedInterstitialId", &AdsManager::rewardedInterstitialId, "rewarded interstitials are off",
         &IsMainUnitId, MainUnitIdForm},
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
        field.clear();
        auto it = ads.find(s.key);
        const std::string name = std::string("ad settings: \"ads.") + s.key + "\"";
        if (it != ads.end() && !it->is_string()) {
            e.log.Error(name + " is not text: " + s.whenMissing);
            continue;
        }
        if (it != ads.end()) field = it->get<std::string>();
        if (field.empty()) {
            e.log.Warn(name + " is missing or empty: " + s.whenMissing);
        } else if (s.wellFormed && !s.wellFormed(field)) {
            // Refused whole: a request for a unit that cannot exist would only ever fail.
            e.log.Error(name + " is not " + s.form + ": " + s.whenMissing);
            field.clear();
        }
    }
    if (!testDeviceId.empty() && !IsTestDeviceId(testDeviceId)) {
        e.log.Warn("ad settings: \"ads.testDeviceId\" is not 32 upper-case hexadecimal digits: no test device is registered");
        testDeviceId.clear();
    }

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
    if (auto it = ads.find("privacyPolicy"); it != ads.end() && it->is_string())
        privacyPolicy = it->get<std::string>();
    else if (all.is_object() && all.contains("privacyPolicyUrl") && all["privacyPolicyUrl"].is_string())
        privacyPolicy = all["privacyPolicyUrl"].get<std::string>();
}

// --- Helpers --------------------------------------------------------------------------

void AdsManager::Status(const std::string& text) {
    if (statusText) statusText->text = text;
    engine().log.Info("ad status: " + text);
}

void AdsManager::Post(std::function<void()> work) const {
    if (!executor) return;
    executor->Post([life = LifeTokenOf(), work = std::move(work)] {
        if (life->alive) work();
    });
}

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
    _gameId = veltoAdId;
    if (!services || veltoAdId.empty()) return;
    services->Fallback().Initialize(veltoAdId, veltoTesting, this);
}

void AdsManager::InitializeKorva() {
    if (!services) return;
    MainAdNetwork& main = services->Main();
    main.SetPauseOnBackground(true);
    // The stored answer applies from the first request of every start; none stored: a child's.
    main.SetRequestConfiguration(StartConfiguration());
    main.Initialize([this](const InitializationStatus& status) { HandleInitCompleteAction(status); });
}

RequestConfiguration AdsManager::StartConfiguration() const {
    RequestConfiguration configuration;
    configuration.childDirected = AdsConsent::Current(engine().prefs).childDirected;
    configuration.testDeviceIds.push_back(std::string(SimulatorTestDevice));
    if (!testDeviceId.empty()) configuration.testDeviceIds.push_back(testDeviceId);
    return configuration;
}

void AdsManager::HandleInitCompleteAction(const InitializationStatus&) {
    Post([this] {
        Status("Initialization complete");
        if (statusText) statusText->color = Color{1, 1, 1, 1};
        RequestAds();
    });
}

void AdsManager::RequestAds() {
    RequestBanner();
    RequestInterstitial();
    RequestAndLoadRewardedAd();
    RequestAndLoadAppOpenAd();
}

AdRequest AdsManager::CreateAdRequest() const {
    AdRequest request;
    if (AdsConsent::Current(engine().prefs).personalised) {
        if (!keyword.empty()) request.keywords.push_back(keyword);
    } else {
        request.extras["npa"] = "1";
    }
    return request;
}

void AdsManager::OnAgeChange() {
    if (!AgeSlider || !AgeValue) {
        engine().log.Error("AdsManager: the age slider or its label is not bound");
        return;
    }
    AgeValue->text = FormatAge(AgeSlider->value()) + " Years Old";
}

void AdsManager::CheckAge() {
    Engine& e = engine();
    if (!AgeSlider) {
        e.log.Error("AdsManager: no age slider (AgeSlider) to read the age from");
        return;
    }
    const AgeBand band = AdsConsent::BandOf(AgeSlider->value());
    RequestConfiguration configuration;   // replaces the start-up one, test devices included
    if (band == AgeBand::Child) {
        AdsConsent::Store(e.prefs, {AgeBand::Child, false});
        configuration.childDirected = ChildDirectedTag::True;
        if (services) services->Main().SetRequestConfiguration(configuration);
    } else {
        configuration.childDirected = ChildDirectedTag::False;
        if (services) services->Main().SetRequestConfiguration(configuration);
        if (band == AgeBand::Adult) {
            // The answer now comes from the consent popup.
            if (adsConcentPopup)
                adsConcentPopup->SetActive(true);
            else
                e.log.Error("AdsManager: no consent popup (adsConcentPopup) to ask");
            return;
        }
        AdsConsent::Store(e.prefs, {AgeBand::Teen, false});
    }
    SendFallbackMetaData({{"privacy", "consent", "false"}});
    LoadNextScene();
}

void AdsManager::AcceptConsent() {
    AdsConsent::Store(engine().prefs, {AgeBand::Adult, true});
    gameObject()->SetActive(true);
    LoadNextScene();
    SetConsent();
}

void AdsManager::RejectConsent() {
    AdsConsent::Store(engine().prefs, {AgeBand::Adult, false});
    gameObject()->SetActive(true);
    LoadNextScene();
    SetConsent();
}

void AdsManager::SetConsent() {
    const int consent = engine().prefs.GetInt(ConsentKey, 0);
    if (consent == 1)
        SendFallbackMetaData({{"gdpr", "consent", "true"}});
    else
        SendFallbackMetaData({{"gdpr", "consent", "false"}, {"privacy", "consent", "true"}});
    InitializeAds();
    Invoke("LoadAdInterstitial", 10);
    Invoke("LoadAdRewarded", 10);
}

void AdsManager::ChangeAgeBand(int band) {
    Engine& e = engine();
    if (band < static_cast<int>(AgeBand::Child) || band > static_cast<int>(AgeBand::Adult)) {
        e.log.Error("privacy: no age band " + std::to_string(band) + " (1 under 13, 2 from 13 to 15, 3 from 16)");
        return;
    }
    const std::optional<AdsConsent::Answer> before = AdsConsent::Stored(e.prefs);
    AdsConsent::Answer answer{static_cast<AgeBand>(band), false};
    // Still 16 or over: the consent given or refused before stands until changed.
    if (answer.band == AgeBand::Adult && before && before->band == AgeBand::Adult) answer.consent = before->consent;
    AdsConsent::Store(e.prefs, answer);
    ApplyPrivacy();
}

void AdsManager::ChangeConsent(bool give) {
    Engine& e = engine();
    const std::optional<AdsConsent::Answer> before = AdsConsent::Stored(e.prefs);
    if (!before || before->band != AgeBand::Adult) {
        e.log.Warn("privacy: consent is asked only from players of 16 or over; nothing changed");
        return;
    }
    AdsConsent::Store(e.prefs, {AgeBand::Adult, give});
    ApplyPrivacy();
}

std::string AdsManager::DescribePrivacy() const { return AdsConsent::Describe(AdsConsent::Stored(engine().prefs)); }

bool AdsManager::AsksConsent() const {
    const std::optional<AdsConsent::Answer> answer = AdsConsent::Stored(engine().prefs);
    return answer && answer->band == AgeBand::Adult;
}

void AdsManager::ApplyPrivacy() {
    Engine& e = engine();
    const PrivacyForm form = AdsConsent::Current(e.prefs);
    // The next request on either network carries the new form.
    if (services) services->Main().SetRequestConfiguration(StartConfiguration());
    SendFallbackMetaData(form.fallbackMetaData);
    e.log.Info("privacy: now " + AdsConsent::Describe(AdsConsent::Stored(e.prefs)) + " (" + form.MainText() + "; " +
               form.FallbackText() + ")");
}

void AdsManager::SendFallbackMetaData(const std::vector<ConsentMetaData>& metaData) {
    fallbackConsent = metaData;
    if (!services) return;
    for (const ConsentMetaData& m : metaData) services->Fallback().SetMetaData(m.category, m.key, m.value);
}

bool AdsManager::QuestionOnScreen() const {
    return (AgeConsent && AgeConsent->activeInHierarchy()) ||
           (adsConcentPopup && adsConcentPopup->activeInHierarchy());
}

AdRequest AdsManager::RequestFor(const char* format) {
    AdRequest request = CreateAdRequest();
    RecordRequest("Korva", format, AdsConsent::Current(engine().prefs).MainText());
    return request;
}

void AdsManager::RecordRequest(const std::string& network, const std::string& format, const std::string& form) {
    requestLog.push_back({network, format, form});
    while (requestLog.size() > RequestLogLength) requestLog.pop_front();
    engine().log.Info("ad request: " + network + " " + format + " (" + form + ")");
}

std::string AdsManager::FallbackForm() const {
    PrivacyForm form;
    form.fallbackMetaData = fallbackConsent;
    return form.FallbackText();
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

void AdsManager::RequestBanner() { RequestFirstBannerAt(bannerPosition); }

void AdsManager::BannerLeft() { RequestFirstBannerAt(AdPosition::TopLeft); }

// The first banner, at `position`; a banner already there is replaced.
void AdsManager::RequestFirstBannerAt(AdPosition position) {
    if (!services || bannerId.empty()) return;
    Status("Requesting Banner Ad.");
    Status("Id Assined Banner Ad.");
    if (bannerView) bannerView->Destroy();
    bannerView = services->Main().CreateBanner(bannerId, AdSize::Smart(), position);
    Status("sized Banner Ad.");
    bannerView->Loaded.Add([this] { PostEvent(&AdsManager::OnAdLoadedEvent); });
    bannerView->FailedToLoad.Add([this](const AdError&) { PostEvent(&AdsManager::OnAdFailedToLoadEvent); });
    bannerView->Opened.Add([this] { PostEvent(&AdsManager::OnAdOpeningEvent); });
    bannerView->Closed.Add([this] { PostEvent(&AdsManager::OnAdClosedEvent); });
    Status("events added Banner Ad.");
    bannerView->Load(RequestFor("banner"));
    Status("loaded Banner Ad.");
}

void AdsManager::DestroyBannerAd() {
    if (bannerView) bannerView->Destroy();
}

void AdsManager::RequestBanner_2() {
    if (!services || bannerId.empty()) return;
    Status("Requesting Banner Ad.");
    if (bannerView_2) bannerView_2->Destroy();
    bannerView_2 = services->Main().CreateBanner(bannerId, AdSize::FullBanner(), AdPosition::BottomLeft);
    bannerView_2->Loaded.Add([this] { PostEvent(&AdsManager::OnAdLoadedEvent_2); });
    bannerView_2->FailedToLoad.Add([this](const AdError&) { PostEvent(&AdsManager::OnAdFailedToLoadEvent_2); });
    bannerView_2->Opened.Add([this] { PostEvent(&AdsManager::OnAdOpeningEvent_2); });
    bannerView_2->Closed.Add([this] { PostEvent(&AdsManager::OnAdClosedEvent_2); });
    Status("Loading Banner Ad.");
    bannerView_2->Load(RequestFor("banner"));
}

void AdsManager::DestroyBannerAd_2() {
    if (bannerView_2) bannerView_2->Destroy();
}

// --- Interstitials and the app-open ad ------------------------------------------------

void AdsManager::RequestInterstitial() {
    if (!services || interstetialId.empty()) return;
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = services->Main().CreateInterstitial(interstetialId);
    interstitialAd->Loaded.Add([this] { PostEvent(&AdsManager::OnAdLoadedEvent); });
    interstitialAd->FailedToLoad.Add([this](const AdError&) { PostEvent(&AdsManager::OnAdFailedToLoadEvent); });
    interstitialAd->Opened.Add([this] { PostEvent(&AdsManager::OnAdOpeningEvent); });
    interstitialAd->Closed.Add([this] { PostEvent(&AdsManager::OnAdClosedEvent); });
    interstitialAd->Load(RequestFor("interstitial"));
}

void AdsManager::ShowMainInterstitial() {
    interstitialAd->Show();
    CoverGame();
    // The next one starts loading at once; the one on screen plays on.
    RequestInterstitial();
}

void AdsManager::ShowVeltoInterstitial() {
    if (!services) return;
    // A loaded placement is used up by its show: it is not ready again until it has reloaded.
    VeltoInterAdsReady = false;
    ++veltoInterShowsOpen;
    services->Fallback().Show(InterstitialPlacementID, this);
    CoverGame();
}

void AdsManager::ShowKorvaInterstetial() {
    if (QuestionOnScreen()) return;
    if (InterstitialLoaded())
        ShowMainInterstitial();
    else if (VeltoInterAdsReady)
        ShowVeltoInterstitial();
}

void AdsManager::ShowVeltoVideoAd() {
    if (QuestionOnScreen()) return;
    if (VeltoInterAdsReady)
        ShowVeltoInterstitial();
    else if (InterstitialLoaded())
        ShowMainInterstitial();
}

void AdsManager::KorvaInterstetial() {
    if (InterstitialLoaded()) {
        interstitialAd->Show();
        CoverGame();
    } else {
        RequestInterstitial();
    }
}

void AdsManager::ShowInterstitialAd() {
    if (InterstitialLoaded()) {
        interstitialAd->Show();
        CoverGame();
    } else {
        Status("Interstitial ad is not ready yet");
    }
}

void AdsManager::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
}

void AdsManager::RequestAndLoadAppOpenAd() {
    if (!services || openApId.empty()) return;
    Status("Requesting App Open Ad.");
    services->Main().LoadAppOpen(
        openApId, ScreenOrientation::LandscapeLeft, RequestFor("app-open"),
        [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            if (error || !ad) {
                std::string text = error ? error->ToString() : std::string("no ad");
                Post([this, text] { Status("AppOpenAd load failed, error: " + text); });
                return;
            }
            {
                std::lock_guard lock(handleMutex);
                appOpenAd = std::move(ad);
            }
            Post([this] {
                Status("AppOpenAd loaded. Please background the app and return.");
                // Nothing full-screen comes up over the age question: it waits for the menu.
                if (!AdsConsent::Stored(engine().prefs) || QuestionOnScreen()) {
                    appOpenWaitsForMenu = true;
                    appOpenLoadedAt = engine().time.unscaledTime;
                    return;
                }
                ShowAppOpenAd();
            });
        });
}

void AdsManager::ReleaseAppOpenAd() {
    std::shared_ptr<FullScreenAd> gone;
    {
        std::lock_guard lock(handleMutex);
        gone = std::move(appOpenAd);
        appOpenAd = nullptr;
    }
    if (gone) gone->Destroy();
}

void AdsManager::ShowAppOpenAd() {
    if (isShowingAppOpenAd || QuestionOnScreen()) return;
    std::shared_ptr<FullScreenAd> ad = AppOpenAd();
    // A handle already asked to show is not subscribed and shown a second time.
    if (!ad || !ad->IsLoaded()) return;

    auto release = [this] { ReleaseAppOpenAd(); };
    ad->Closed.Add([this, release] {
        isShowingAppOpenAd = false;
        Post([this, release] {
            engine().log.Info("AppOpenAd dismissed.");
            release();
        });
    });
    ad->FailedToShow.Add([this, release](const AdError& error) {
        isShowingAppOpenAd = false;
        std::string message = error.message;
        Post([this, release, message] {
            Status("AppOpenAd present failed, error: " + message);
            release();
        });
    });
    ad->Opened.Add([this] {
        isShowingAppOpenAd = true;
        Post([this] { engine().log.Info("AppOpenAd presented."); });
    });
    ad->Impression.Add([this] { Post([this] { engine().log.Info("AppOpenAd recorded an impression."); }); });
    ad->Paid.Add([this](const AdValue& value) {
        std::string currency = value.currencyCode;
        std::int64_t amount = value.value;
        Post([this, currency, amount] {
            // The format has no closing parenthesis, and the line keeps it that way.
            Status("AppOpenAd received a paid event. (currency: " + currency + ", value: " + std::to_string(amount));
        });
    });
    ad->Show();
    CoverGame();
}

// --- Rewarded ads ---------------------------------------------------------------------

bool AdsManager::ShowRewardedAd(std::string rewardType, int reward) {
    _rewardType = std::move(rewardType);
    _reward = reward;
    if (QuestionOnScreen()) return false;
    if (RewardedLoaded()) {
        rewardedOnScreen = rewardedAd;
        if (services) services->DescribeNextReward(Constants::RewardDescription(engine(), _rewardType, _reward));
        rewardedAd->Show();
        CoverGame();
        RequestAndLoadRewardedAd();
        return true;
    }
    if (VeltoRewardedAdsReady) {
        ShowVeltoRewarded();
        return true;
    }
    RequestAndLoadRewardedAd();
    ShowPopup("ERROR", "Ad Not Available");
    return false;
}

void AdsManager::RequestAndLoadRewardedAd() {
    if (!services || rewardedVideoId.empty()) return;
    Status("Requesting Rewarded Ad.");
    // The previous ad is not released: one still on screen delivers its own reward.
    rewardedAd = services->Main().CreateRewarded(rewardedVideoId);
    rewardedAd->Loaded.Add([this] { PostEvent(&AdsManager::OnAdLoadedEvent); });
    rewardedAd->FailedToLoad.Add([this](const AdError&) { PostEvent(&AdsManager::OnAdFailedToLoadEvent); });
    rewardedAd->Opened.Add([this] { PostEvent(&AdsManager::OnAdOpeningEvent); });
    auto done = [this, id = rewardedAd->Id()] {
        Post([this, id] {
            if (rewardedOnScreen && rewardedOnScreen->Id() == id) rewardedOnScreen.reset();
        });
    };
    rewardedAd->FailedToShow.Add([this, done](const AdError&) {
        PostEvent(&AdsManager::OnAdFailedToShowEvent);
        done();
    });
    rewardedAd->Closed.Add([this, done] {
        PostEvent(&AdsManager::OnAdClosedEvent);
        done();
    });
    // One video pays once, however often the network reports it.
    auto paid = std::make_shared<std::atomic<bool>>(false);
    rewardedAd->EarnedReward.Add([this, paid](const Reward&) {
        if (!paid->exchange(true)) PostEvent(&AdsManager::OnUserEarnedRewardEvent);
    });
    rewardedAd->Load(RequestFor("rewarded"));
}

void AdsManager::RewardUser() {
    Engine& e = engine();
    Constants::RewardedAd(e, _rewardType, _reward);
    if (_rewardType == "cash") {
        e.prefs.SetInt("earning", e.prefs.GetInt("earning", 0) + _reward);
        ShowPopup("Congratulations", std::to_string(_reward) + " cash has been added");
    }
}

void AdsManager::ShowRewardedAd() {
    if (rewardedAd) {
        if (services) services->DescribeNextReward(Constants::RewardDescription(engine(), _rewardType, _reward));
        rewardedAd->Show();
        CoverGame();
    } else {
        Status("Rewarded ad is not ready yet.");
    }
}

void AdsManager::KorvaRewardedAd() {
    if (RewardedLoaded()) {
        if (services) services->DescribeNextReward(Constants::RewardDescription(engine(), _rewardType, _reward));
        rewardedAd->Show();
        CoverGame();
    } else {
        RequestAndLoadRewardedAd();
    }
}

void AdsManager::RequestAndLoadRewardedInterstitialAd() {
    if (!services || rewardedInterstitialId.empty()) return;
    Status("Requesting Rewarded Interstitial Ad.");
    services->Main().LoadRewardedInterstitial(
        rewardedInterstitialId, RequestFor("rewarded interstitial"), [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            if (error || !ad) {
                std::string text = error ? error->ToString() : std::string("no ad");
                Post([this, text] { Status("RewardedInterstitialAd load failed, error: " + text); });
                return;
            }
            // Released on the game's thread: never inside one of the ad's own events.
            auto forget = [this] {
                std::shared_ptr<FullScreenAd> gone;
                {
                    std::lock_guard lock(handleMutex);
                    gone = std::move(rewardedInterstitialAd);
                    rewardedInterstitialAd = nullptr;
                }
                Post([gone] {});
            };
            ad->Opened.Add([this] { Post([this] { Status("Rewarded Interstitial presented."); }); });
            ad->Closed.Add([this, forget] {
                forget();
                Post([this] { Status("Rewarded Interstitial dismissed."); });
            });
            ad->FailedToShow.Add([this, forget](const AdError&) {
                forget();
                Post([this] { Status("Rewarded Interstitial failed to present."); });
            });
            {
                std::lock_guard lock(handleMutex);
                rewardedInterstitialAd = std::move(ad);
            }
            Post([this] { Status("RewardedInterstitialAd loaded"); });
        });
}

void AdsManager::ShowRewardedInterstitialAd() {
    std::shared_ptr<FullScreenAd> ad = RewardedInterstitialAd();
    if (!ad) {
        Status("Rewarded ad is not ready yet.");
        return;
    }
    // The game pays nothing for this format, and its card says so by naming no reward.
    if (services) services->DescribeNextReward("");
    ad->Show([this](const Reward& reward) {
        double amount = reward.amount;
        Post([this, amount] { Status("User Rewarded: " + FormatAmount(amount)); });
    });
    CoverGame();
}

// --- Fallback network -----------------------------------------------------------------

void AdsManager::LoadAdInterstitial() {
    engine().log.Info("Loading Ad Interstitial: " + _gameId);
    // Without a game or a placement every load would fail and be retried at once, forever.
    if (!services || veltoAdId.empty() || InterstitialPlacementID.empty()) return;
    RecordRequest("Velto", "interstitial", FallbackForm());
    services->Fallback().Load(InterstitialPlacementID, this);
}

void AdsManager::LoadAdRewarded() {
    engine().log.Info("Loading Ad Rewarded: " + _gameId);
    if (!services || veltoAdId.empty() || RewardedPlacementID.empty()) return;
    RecordRequest("Velto", "rewarded", FallbackForm());
    services->Fallback().Load(RewardedPlacementID, this);
}

void AdsManager::ShowVeltoRewarded() {
    if (!services) return;
    VeltoRewardedAdsReady = false;
    ++veltoRewardedShowsOpen;
    services->DescribeNextReward(Constants::RewardDescription(engine(), _rewardType, _reward));
    services->Fallback().Show(RewardedPlacementID, this);
    CoverGame();
}

void AdsManager::ReloadAfterShow(const std::string& placementId) {
    if (placementId == InterstitialPlacementID && veltoInterShowsOpen > 0) {
        --veltoInterShowsOpen;
        LoadAdInterstitial();
    } else if (placementId == RewardedPlacementID && veltoRewardedShowsOpen > 0) {
        --veltoRewardedShowsOpen;
        LoadAdRewarded();
    }
}

void AdsManager::showVeltoAd() {
    if (VeltoInterAdsReady && !QuestionOnScreen()) ShowVeltoInterstitial();
}

void AdsManager::showVeltoVideoRewardedAd() {
    if (VeltoRewardedAdsReady && !QuestionOnScreen()) ShowVeltoRewarded();
}

void AdsManager::ShowAd() { ShowVeltoInterstitial(); }

void AdsManager::OnInitializationComplete() { engine().log.Info("Velto Ads initialization complete."); }

void AdsManager::OnInitializationFailed(FallbackInitError error, const std::string& message) {
    engine().log.Error("Velto Ads initialization failed: " + std::string(FallbackInitErrorName(error)) + " - " +
                       message);
}

void AdsManager::OnAdLoaded(const std::string& placementId) {
    if (placementId == InterstitialPlacementID)
        VeltoInterAdsReady = true;
    else if (placementId == RewardedPlacementID)
        VeltoRewardedAdsReady = true;
}

void AdsManager::OnAdFailedToLoad(const std::string& placementId, FallbackLoadError error,
                                  const std::string& message) {
    Engine& e = engine();
    const std::string name(FallbackLoadErrorName(error));
    e.log.Info("Error loading Ad Unit " + placementId + ": " + name + " - " + message);
    e.log.Error("Error" + name);
    if (!services) return;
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
    // A rewarded video the player asked for and will not see: told as when none was there.
    const bool askedForVideo = placementId == RewardedPlacementID && veltoRewardedShowsOpen > 0;
    ReloadAfterShow(placementId);
    if (askedForVideo) ShowPopup("ERROR", "Ad Not Available");
}

void AdsManager::OnShowStart(const std::string&) {}

void AdsManager::OnShowClick(const std::string&) {}

void AdsManager::OnShowComplete(const std::string& placementId, ShowCompletion state) {
    // Only a show this manager asked for pays, and each one once; then the placement loads again.
    const bool pays = placementId == RewardedPlacementID && veltoRewardedShowsOpen > 0 &&
                      state == ShowCompletion::Completed;
    ReloadAfterShow(placementId);
    if (pays) RewardUser();
}

// --- Reflection -----------------------------------------------------------------------

void AdsManager::Reflect(TypeRegistry& types) {
    types.OnRestart([] {
        _rewardType.clear();
        _reward = 0;
    });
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
