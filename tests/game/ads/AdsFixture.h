#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "ads/AdsTypes.h"
#include "cameras/CameraTypes.h"
#include "frontend/FrontendTypes.h"
#include "gameplay/GameplayTypes.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TestEngineFixture.h"
#include "widgets/WidgetTypes.h"
#include "world/WorldTypes.h"

namespace hw::test {

using nlohmann::json;

// The start-up scene as the game has it, cut to what the ad manager touches: the age panel
// with its slider and label, the consent popup, the status line and the popup service. Both
// networks run scripted, so each test decides every load and every show.
class AdsFixture : public TestEngineFixture<> {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    std::string root;

    // The settings' "ads" object; a test changes it before Boot.
    json adSettings = {
        {"bannerId", "test-0000000000000007/0000000001"},
        {"openApId", "test-0000000000000007/0000000002"},
        {"interstetialId", "test-0000000000000007/0000000003"},
        {"rewardedVideoId", "test-0000000000000007/0000000004"},
        {"rewardedInterstitialId", "test-0000000000000007/0000000005"},
        {"testDeviceId", "0123456789ABCDEF0123456789ABCDEF"},
        {"keyword", "trucks"},
        {"veltoAdId", "7007"},
        {"veltoTesting", true},
        {"InterstitialPlacementID", "Inter"},
        {"RewardedPlacementID", "Reward"},
        {"CrossPromoLinks", {"https://example.com/a", "https://example.com/b"}},
    };
    json adNetworks = {{"main", {{"mode", "scripted"}}}, {"fallback", {{"mode", "scripted"}}}};
    // The menu scene's objects (a store or the coin packs, for the rewards that reach them).
    json menuObjects = json::array();
    // Extra components on the manager's object (a test adds RewardUser bindings and the like).
    json managerFields = json::object();

    AdsFixture()
        : TestEngineFixture({RegisterGameplayTypes, RegisterWorldTypes, RegisterCameraTypes, RegisterFrontendTypes,
                             RegisterWidgetTypes, RegisterAdsTypes}) {}

    void SetUp() override {
        char tmpl[] = "/tmp/haulway-ads-XXXXXX";
        root = mkdtemp(tmpl);
        engine.assets.root = root;
    }

    void TearDown() override {
        made.Shutdown();
        std::filesystem::remove_all(root);
    }

    static json Text(const std::string& id, const std::string& name) {
        return {{"id", id}, {"name", name}, {"components", {{{"type", "Text"}}}}};
    }

    json SplashScene() const {
        json manager = {{"type", "AdsManager"},
                        {"AgeSlider", "@slider"},
                        {"AgeValue", "@ageValue"},
                        {"adsConcentPopup", "@consent"},
                        {"AgeConsent", "@agePanel"},
                        {"statusText", "@status"},
                        {"OnUserEarnedRewardEvent",
                         {{{"target", "@ads"}, {"component", "RewardUser"}, {"op", "KorvaRewardUserCalled"}}}}};
        manager.update(managerFields);
        json popups = {{"name", "Popups"},
                       {"components",
                        {{{"type", "GenericPopup"},
                          {"popups",
                           {{{"popupName", "complete"},
                             {"panel", "@popup"},
                             {"heading", "@popupHeading"},
                             {"description", "@popupText"}}}}}}},
                       {"children",
                        {{{"id", "popup"},
                          {"name", "Popup"},
                          {"children", {Text("popupHeading", "Heading"), Text("popupText", "Text")}}}}}};
        json ads = {{"id", "ads"},
                    {"name", "AdsManager"},
                    {"components", {manager, {{"type", "RewardUser"}}}},
                    {"children", {Text("status", "Status"), popups}}};
        json canvas = {
            {"name", "Canvas"},
            {"children",
             {{{"id", "agePanel"},
               {"name", "AgePanel"},
               {"active", false},
               {"children",
                {{{"id", "slider"},
                  {"name", "AgeSlider"},
                  {"components",
                   {{{"type", "Slider"},
                     {"minValue", 1},
                     {"maxValue", 100},
                     {"wholeNumbers", true},
                     {"onValueChanged", {{{"target", "@ads"}, {"component", "AdsManager"}, {"op", "OnAgeChange"}}}}}}}},
                 Text("ageValue", "AgeValue")}}},
              {{"id", "consent"}, {"name", "ConsentPopup"}, {"active", false}}}}};
        // The manager's root comes last: it moves itself to the surviving scene as it wakes.
        return {{"scene", "Splash"}, {"objects", {canvas, ads}}};
    }

    // Writes the three scenes and the settings and starts on the start-up scene.
    void Boot() {
        std::ofstream(std::filesystem::path(root) / "splash.json") << SplashScene().dump();
        std::ofstream(std::filesystem::path(root) / "menu.json")
            << json{{"scene", "MainMenu"}, {"objects", menuObjects}}.dump();
        std::ofstream(std::filesystem::path(root) / "gameplay.json")
            << json{{"scene", "GamePlay"}, {"objects", json::array()}}.dump();
        engine.settings = {
            {"privacyPolicyUrl", "https://example.com/privacy"}, {"ads", adSettings}, {"adNetworks", adNetworks}};
        engine.scenes().SetTable({{"Splash", "splash.json"}, {"MainMenu", "menu.json"}, {"GamePlay", "gameplay.json"}});
        engine.scenes().LoadNow(0);
        ASSERT_NE(Ads(), nullptr);
        ASSERT_NE(Ads()->Services(), nullptr);
    }

    // Boots and lets the main network finish initialising: the four start-up requests wait.
    void BootReady() {
        Boot();
        Frames(2);
    }

    // Boots and puts the first start's age panel out of the way, for tests of what the
    // networks show: nothing full-screen comes up while the question is on screen.
    void BootPastTheQuestion() {
        BootReady();
        if (SceneObject* panel = engine.Find("Canvas/AgePanel")) panel->SetActive(false);
    }

    void Seconds(float s) { Frames(static_cast<int>(s / Frame + 0.5f)); }

    AdsManager* Ads() const { return AdsManager::Instance.Get(); }
    SimulatedMainAdNetwork& Main() { return Ads()->Services()->Main(); }
    MainAdSimulation& Sim() { return Main().Simulation(); }
    SimulatedFallbackAdNetwork& Fallback() { return Ads()->Services()->Fallback(); }

    // Decides a waiting main-network load and lets its answer land.
    void ResolveMain(AdFormat format, LoadOutcome outcome = LoadOutcome::Fill()) {
        Sim().Resolve(format, outcome);
        Frames(1);
    }
    void ResolveFallback(const std::string& placement, std::optional<FallbackLoadError> failure = std::nullopt) {
        Fallback().Resolve(placement, failure);
        Frames(1);
    }
    // Loads both fallback placements (they are asked for a few seconds after the answer).
    void MakeFallbackReady() {
        Ads()->LoadAdInterstitial();
        Ads()->LoadAdRewarded();
        ResolveFallback("Inter");
        ResolveFallback("Reward");
        ASSERT_TRUE(Ads()->VeltoInterAdsReady);
        ASSERT_TRUE(Ads()->VeltoRewardedAdsReady);
    }

    // What an earlier start stored for its answer: the age band and the consent.
    void StoreAnswer(AgeBand band, bool consent) {
        prefs.SetInt("ageBand", static_cast<int>(band));
        prefs.SetInt("isConsentYes", consent ? 1 : 0);
    }

    void SetAge(float age) { engine.Find("Canvas/AgePanel/AgeSlider")->GetComponent<Slider>()->SetValue(age); }

    std::vector<RecordedAdRequest> RequestsOf(AdFormat format) {
        std::vector<RecordedAdRequest> out;
        for (const auto& r : Sim().Requests())
            if (r.format == format) out.push_back(r);
        return out;
    }
    size_t ShowsOf(AdFormat format) {
        size_t n = 0;
        for (const auto& s : Sim().Shows()) n += s.format == format;
        return n;
    }
    size_t FallbackShows(const std::string& placement) {
        size_t n = 0;
        for (const auto& s : Fallback().Shows()) n += s.placementId == placement;
        return n;
    }
    size_t FallbackLoads(const std::string& placement) {
        size_t n = 0;
        for (const auto& s : Fallback().Loads()) n += s.placementId == placement;
        return n;
    }

    std::string PopupHeading() {
        return engine.Find("AdsManager/Popups/Popup/Heading")->GetComponent<hw::Text>()->text;
    }
    std::string PopupText() { return engine.Find("AdsManager/Popups/Popup/Text")->GetComponent<hw::Text>()->text; }
    bool PopupShown() { return engine.Find("AdsManager/Popups/Popup") != nullptr; }
    std::string StatusLine() { return Ads()->statusText->text; }

    // Status lines written since the last call, in order.
    std::vector<std::string> StatusLines() {
        std::vector<std::string> out;
        for (const auto& l : log.Captured()) {
            auto at = l.find("ad status: ");
            if (at != std::string::npos) out.push_back(l.substr(at + 11));
        }
        log.ClearCaptured();
        return out;
    }
    int LogCount(const std::string& text) const {
        int n = 0;
        for (const auto& l : log.Captured()) n += l.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace hw::test
