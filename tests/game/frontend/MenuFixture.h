#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsTest.h"
#include "widgets/GenericPopup.h"
#include "widgets/LoadingSpinner.h"
#include "widgets/Typewriter.h"
#include "world/OffLock.h"
#include "cameras/CameraTypes.h"
#include "frontend/BuyCoins.h"
#include "frontend/FrontendTypes.h"
#include "frontend/GameAds.h"
#include "frontend/MenuScene.h"
#include "frontend/SelectLevel.h"
#include "frontend/StoreManager.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/core/MemoryPrefsStore.h"
#include "support/TestEngine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "widgets/QualitySelector.h"

namespace hw::test {

// Stands in for the ad manager: records what the menu asks of it.
class FakeAds : public Component, public GameAds {
public:
    std::vector<std::string> calls;

    void ShowKorvaInterstetial() override { calls.push_back("ShowKorvaInterstetial"); }
    void ShowVeltoVideoAd() override { calls.push_back("ShowVeltoVideoAd"); }
    bool ShowRewardedAd(std::string type, int reward) override {
        calls.push_back("ShowRewardedAd " + type + " " + std::to_string(reward));
        return true;
    }
    void OpenCrossPromoLink(int index) override { calls.push_back("OpenCrossPromoLink " + std::to_string(index)); }
    void ChangeAgeBand(int band) override { calls.push_back("ChangeAgeBand " + std::to_string(band)); }
    void ChangeConsent(bool give) override { calls.push_back(std::string("ChangeConsent ") + (give ? "1" : "0")); }
    std::string DescribePrivacy() const override { return "16 or over, personalised ads"; }
    bool AsksConsent() const override { return true; }

    static void Reflect(TypeRegistry& types) { types.Component<FakeAds>("FakeAds"); }
};

// The test engine on a memory save with the real menu scene (scene 1) and stand-in start-up and
// gameplay scenes, so the menu can be played by clicks and restarted on the same save.
class MenuFixture : public ::testing::Test {
protected:
    Log log;
    MemoryPrefsStore prefs;
    TestEngine engine{log,
                      prefs,
                      {RegisterCameraTypes, RegisterFrontendTypes,
                       QualitySelector::Reflect,                   // the menu's quality question
                       AdsTest::Reflect,                           // the settings' ad test screen
                       LoadingSpinner::Reflect,                    // the loading overlay's indicator
                       Typewriter::Reflect,                        // and its typed words
                       OffLock::Reflect,                           // the winter lock mark's keeper
                       FakeAds::Reflect, GenericPopup::Reflect}};  // the message box the coin packs speak through
    std::string root;

    void SetUp() override {
        char tmpl[] = "/tmp/haulway-menu-XXXXXX";
        root = mkdtemp(tmpl);
        Write("splash.json", R"({"scene": "Splash", "objects": [{"name": "Boot"}]})");
        Write("gameplay.json", R"({"scene": "GamePlay", "objects": [{"name": "GameManager"}]})");
        // The first start's quality question was answered: it would cover every screen below.
        prefs.SetInt("FirstQuality", 1);
        Boot();
    }

    void TearDown() override {
        Shutdown();
        std::filesystem::remove_all(root);
    }

    // A new engine on the same save: what the player sees after quitting and starting again
    // (the class-wide state, like the level hand-over, goes with the old one).
    void Boot() {
        engine.Boot();
        engine->assets.root = HAULWAY_SOURCE_ASSETS;
        // The game's materials and meshes: the showroom trucks are drawn with them.
        std::ifstream assetFile(std::string(HAULWAY_SOURCE_ASSETS) + "/assets.json");
        LoadContext ctx(engine->types, engine->assets);
        ctx.file = "assets.json";
        engine->assets.ReadAssetFile(nlohmann::json::parse(assetFile), ctx);
        engine->config =
            Settings::Read({{"storeBaseUrl", "https://store.example.com/"},
                            {"applicationId", "com.haulway.cargo truck"},
                            {"developerPageUrl", "https://store.example.com/dev?id=Haulway"},
                            {"privacyPolicyUrl", "https://www.example.com/privacy"},
                            {"ads",
                             {{"CrossPromoLinks", {"https://store.example.com/a", "https://store.example.com/b"}},
                              {"crossPromoApps",
                               {{{"label", "ONE"}, {"picture", "ui/promo-offroad"}},
                                {{"label", "TWO"}, {"picture", "ui/promo-citybus"}}}}}}});
        engine->scenes().SetTable({{"Splash", root + "/splash.json"},
                                   {"MainMenu", "scenes/menu.json"},
                                   {"GamePlay", root + "/gameplay.json"},
                                   {"Small", root + "/small.json"}});
    }

    void Shutdown() { engine.Shutdown(); }

    void Restart() {
        Shutdown();
        Boot();
        LoadMenu();
    }

    // Loads the real menu scene and runs its first frame (its Start).
    void LoadMenu() {
        engine->scenes().LoadNow(1);
        Frames(1);
    }

    // Loads a small scene of the test's own and runs its first frame.
    void LoadSmall(const std::string& json) {
        Write("small.json", json);
        engine->scenes().LoadNow(3);
        Frames(1);
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(root + "/" + name) << text; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A service object that survives scene loads.
    template <class T>
    T* AddService(const std::string& name) {
        SceneObject* o = engine->CreateObject(name);
        engine->DontDestroyOnLoad(o);
        return o->AddComponent<T>();
    }

    SceneObject* Obj(const std::string& path) {
        SceneObject* o = engine->Find(path);
        EXPECT_NE(o, nullptr) << "no active object " << path;
        return o;
    }
    bool Active(const std::string& path) { return engine->Find(path) != nullptr; }
    bool ActiveRef(const Ref<SceneObject>& r) { return r && r->activeInHierarchy(); }

    // Clicks the button at `path` as the player would and lets the click run.
    void Click(const std::string& path) {
        SceneObject* o = Obj(path);
        ASSERT_NE(o, nullptr);
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path << " has no button";
        ASSERT_TRUE(b->IsInteractable()) << path << " does not take clicks";
        b->Click();
        Frames(1);
    }

    void PressBack() {
        engine->input.PressKey("Escape");
        Frames(1);
        engine->input.ReleaseKey("Escape");
        Frames(1);
    }

    static bool Interactable(SceneObject* o) {
        Button* b = o ? o->GetComponentInChildren<Button>(true) : nullptr;
        return b && b->interactable();
    }
    static bool Interactable(const Ref<SceneObject>& o) { return Interactable(o.Get()); }

    MenuScene& Menu() { return *MenuScene::instance; }
    StoreManager& Store() { return *StoreManager::instance; }
    SelectLevel& Levels() { return *SelectLevel::instance; }
    BuyCoins& Packs() { return *BuyCoins::instance; }

    int Cash() { return prefs.GetInt("TotalCash", -1); }
    std::string Dialogue() {
        SceneObject* panel = Store()._DialoguePanel.Get();
        if (!panel || !panel->activeSelf()) return "";
        Text* t = panel->GetComponentInChildren<Text>(true);
        return t ? t->text : "";
    }
    std::string ShownCash() { return Store().TotalCash.empty() ? "" : Store().TotalCash[0]->text; }
    SceneObject* ShopChild(int i) { return Menu().ShopPanel->GetChild(i); }
    bool LogHas(const std::string& text) { return log.Contains(text); }
};

}  // namespace hw::test
