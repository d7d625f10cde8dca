#pragma once
// A small gameplay scene for the level-flow tests: the Manager with every panel, a truck with
// its body, the level timer, the revive button, and stand-ins for the services the level
// flow calls (ad manager, truck store) that record every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "frontend/GameAds.h"
#include "frontend/SelectLevel.h"
#include "frontend/StoreOffers.h"
#include "gameplay/GameplayTypes.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestEngineFixture.h"
#include "widgets/RateUS_Popup.h"

namespace hw::test {

// Every call that reaches a stand-in service, as "Type.Op args".
inline std::vector<std::string>* serviceCalls = nullptr;

inline void NoteCall(const std::string& call) {
    if (serviceCalls) serviceCalls->push_back(call);
}

// Stands in for the ad manager, found by the level as the game's GameAds.
class FakeAdsManager : public Component, public GameAds {
public:
    void ShowKorvaInterstetial() override { NoteCall("AdsManager.ShowKorvaInterstetial"); }
    void ShowVeltoVideoAd() override { NoteCall("AdsManager.ShowVeltoVideoAd"); }
    void OpenCrossPromoLink(int index) override { NoteCall("AdsManager.OpenCrossPromoLink " + std::to_string(index)); }
    bool ShowRewardedAd(std::string type, int reward) override {
        NoteCall("AdsManager.ShowRewardedAd " + type + " " + std::to_string(reward));
        return true;
    }
    void ChangeAgeBand(int band) override { NoteCall("AdsManager.ChangeAgeBand " + std::to_string(band)); }
    void ChangeConsent(bool give) override { NoteCall(std::string("AdsManager.ChangeConsent ") + (give ? "1" : "0")); }
    std::string DescribePrivacy() const override { return "not answered"; }
    bool AsksConsent() const override { return false; }
    static void Reflect(TypeRegistry& types) { types.Component<FakeAdsManager>("FakeAdsManager"); }
};

// Stands in for the truck store, found by the level as the game's StoreOffers.
class FakeStoreManager : public Component, public StoreOffers {
public:
    void RewardForWatchVideo2() override { NoteCall("StoreManager.RewardForWatchVideo2"); }
    void UnLockAllLevels() override { NoteCall("StoreManager.UnLockAllLevels"); }
    void UnlockAllTruck() override { NoteCall("StoreManager.UnlockAllTruck"); }
    static void Reflect(TypeRegistry& types) { types.Component<FakeStoreManager>("FakeStoreManager"); }
};

// Shown panels by Manager field name.
using PanelList = std::vector<std::string>;

// The panels of the Manager by field, with their object names in the fixture scene.
struct PanelName {
    const char* field;
    const char* path;
};
inline const std::vector<PanelName> Panels = {
    {"GamePlayPanel", "Canvas/HUD"},
    {"PausePanel", "Canvas/Pause"},
    {"levelDescriptionPanel", "Canvas/Description"},
    {"levelCompletePanel", "Canvas/Complete"},
    {"levelFailedPanel", "Canvas/Failed"},
    {"loadingPanel", "Canvas/Loading"},
    {"WatchVideoPanel", "Canvas/WatchVideo"},
    {"levelFailedPanelForTimeEnd", "Canvas/FailedTime"},
    {"controlPanel", "Canvas/Controls"},
    {"LoadingText", "Canvas/LoadingText"},
    {"LoadingText1", "Canvas/LoadingText1"},
    {"Truckunloading", "Canvas/Unloading"},
    {"RateUsPannel", "Canvas/RateUs"},
};

class FlowFixture : public TestEngineFixture<> {
protected:
    std::vector<std::string> calls;
    std::string root;

    // Options of the fixture scene, set before SetUp loads it.
    bool withAds = true;
    bool withStore = true;
    bool withRatePopup = true;
    float sceneTimeLimit = 90;  // the timer's limit for levels outside 1 to 30
    std::string extraObjects;   // more root objects, each followed by a comma
    bool withPhysics = false;   // a physics world, so contacts come from real motion

    static constexpr float Frame = 1.0f / 60.0f;

    FlowFixture()
        : TestEngineFixture({RegisterPhysicsTypes, RegisterGameplayTypes,
                             SelectLevel::Reflect,  // the menu: only the level hand-over
                             RateUS_Popup::Reflect, FakeAdsManager::Reflect, FakeStoreManager::Reflect}) {}

    void SetUp() override {
        serviceCalls = &calls;
        engine.config = Settings::Read(
            {{"storeBaseUrl", "https://store.example.com"}, {"applicationId", "com.haulway.cargo truck"}});
        char tmpl[] = "/tmp/haulway-flow-XXXXXX";
        root = mkdtemp(tmpl);
        engine.assets.root = root;
        Write("menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "SelectLevel"}]}]})");
        engine.scenes().SetTable({{"Splash", "menu.json"}, {"MainMenu", "menu.json"}, {"GamePlay", "gameplay.json"}});
    }

    void TearDown() override {
        made.Shutdown();
        RateUS_Popup::instance.Reset();  // it outlives the scene, not the engine
        serviceCalls = nullptr;
        std::filesystem::remove_all(root);
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(root + "/" + name) << text; }

    std::string Scene() const {
        std::string services;
        if (withAds) services += R"({"name": "Ads", "components": [{"type": "FakeAdsManager"}]},)";
        if (withStore) services += R"({"id": "store", "name": "Store", "components": [{"type": "FakeStoreManager"}]},)";
        // Last: the popup moves itself out of the scene when it wakes.
        std::string popup;
        if (withRatePopup)
            popup =
                R"(,{"name": "RatePopup", "components": [{"type": "RateUS_Popup", "popUp": "@ratepopup", "displayPopupAfter": 3}],
                         "children": [{"id": "ratepopup", "name": "Popup", "active": false}]})";
        auto button = [](const std::string& name, const std::string& op) {
            return R"({"name": ")" + name +
                   R"(", "components": [{"type": "Button", "onClick": [{"target": "@manager", "component": "Manager", "op": ")" +
                   op + R"("}]}]})";
        };
        return R"({"scene": "GamePlay", "objects": [)" + services + extraObjects + R"(
          {"id": "manager", "name": "GameManager", "tag": "GameController", "components": [{"type": "Manager",
             "GamePlayPanel": "@hud", "PausePanel": "@pause", "WatchVideoPanel": "@watch",
             "levelDescriptionPanel": "@description", "levelCompletePanel": "@complete",
             "levelFailedPanel": "@failed", "levelFailedPanelForTimeEnd": "@failedtime",
             "loadingPanel": "@loading", "controlPanel": "@controls", "LoadingText": "@loadingtext",
             "LoadingText1": "@loadingtext1", "Truckunloading": "@unloading", "RateUsPannel": "@rateus",
             "isGamePlay": true}]},
          {"name": "Truck", "tag": "Player", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
          {"name": "Timer", "components": [{"type": "LevelTimer", "TimeText": "@timetext", "gametime": )" +
               std::to_string(sceneTimeLimit) + R"(}]},
          {"name": "Canvas", "children": [
            {"id": "hud", "name": "HUD", "children": [)" +
               button("PauseButton", "OnClickPause") + R"(,
               {"id": "timetext", "name": "Time", "components": [{"type": "Text"}]}]},
            {"id": "pause", "name": "Pause", "active": false, "children": [)" +
               button("Resume", "OnClickResume") + "," + button("Restart", "OnClickRestart") + "," +
               button("Home", "OnClickHome") + R"(]},
            {"id": "description", "name": "Description", "active": false},
            {"id": "complete", "name": "Complete", "active": false, "children": [)" +
               button("Next", "OnClickNext") + R"(]},
            {"id": "failed", "name": "Failed", "active": false, "children": [)" +
               button("Revive", "Respawnplayer") + R"(]},
            {"id": "loading", "name": "Loading", "active": false},
            {"id": "watch", "name": "WatchVideo", "active": false},
            {"id": "failedtime", "name": "FailedTime", "active": false},
            {"id": "controls", "name": "Controls", "active": false},
            {"id": "loadingtext", "name": "LoadingText", "active": false},
            {"id": "loadingtext1", "name": "LoadingText1", "active": false},
            {"id": "unloading", "name": "Unloading", "active": false},
            {"id": "rateus", "name": "RateUs", "active": false}
          ]})" +
               popup + R"(
        ]})";
    }

    // Picks `level` in the menu and starts the fixture's gameplay scene.
    // `frames` after the load: the first is the one in which the level starts.
    void PlayLevel(int level, int frames = 2) {
        if (withPhysics && !engine.physics()) engine.SetPhysics(std::make_unique<PhysicsWorld>(engine));
        Write("gameplay.json", Scene());
        engine.scenes().LoadNow(1);
        SelectLevel::instance->CurrentLevel = level;
        engine.scenes().LoadScene("GamePlay");
        Frames(frames);
        calls.clear();
    }

    // Runs frames until `seconds` of game time have passed from now, or as many frames as
    // `seconds` of real time take when a panel holds the game still on the way.
    void Advance(double seconds) {
        double until = engine.time.time + seconds;
        long frames = static_cast<long>(seconds / Frame) + 2;
        while (engine.time.time < until && frames-- > 0) engine.Frame(Frame);
    }

    Manager& manager() { return *Manager::instance.Get(); }
    // Calls a Manager operation by its registered name, as a button binding does.
    void Call(const std::string& op, std::initializer_list<Value> args = {}) {
        const OpInfo* info = manager().ReflectedType()->FindOp(op);
        ASSERT_NE(info, nullptr) << op;
        std::vector<Value> list(args);
        info->invoke(manager(), std::span<const Value>(list));
    }
    void PressBack() {
        engine.input.PressKey("Escape");
        engine.Frame(Frame);
        engine.input.ReleaseKey("Escape");
    }
    void Click(const std::string& path) {
        SceneObject* o = engine.Find(path);
        ASSERT_NE(o, nullptr) << path;
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Click();
        engine.Frame(Frame);
    }

    bool Shown(const std::string& path) const {
        SceneObject* o = engine.Find(path);
        return o && o->activeInHierarchy();
    }
    // The fixture's panels that are shown, by Manager field name, in the table's order.
    std::vector<std::string> ShownPanels() const {
        std::vector<std::string> out;
        for (const auto& p : Panels)
            if (Shown(p.path)) out.push_back(p.field);
        return out;
    }
    SceneObject* Object(const std::string& path) {
        // Find sees active objects only; walk from the root for hidden ones.
        auto slash = path.find('/');
        SceneObject* top = engine.Find(path.substr(0, slash));
        return slash == std::string::npos || !top ? top : top->FindPath(path.substr(slash + 1));
    }
    Rigidbody* TruckBody() { return engine.FindWithTag("Player")->GetComponent<Rigidbody>(); }
    Button* ReviveButton() { return Object("Canvas/Failed/Revive")->GetComponent<Button>(); }
    std::string TimeShown() { return Object("Canvas/HUD/Time")->GetComponent<Text>()->text; }
    // Log lines that contain `text`.
    int LogCount(const std::string& text) const {
        auto lines = log.Captured();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

}  // namespace hw::test
