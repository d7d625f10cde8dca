#pragma once
// A small game for the program's tests: a scratch asset folder with settings, three tiny
// scenes and a fixture component, and a Game booted on it with a scratch save.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Game.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/system/SystemServices.h"

namespace hw::test {

// One entry of Hub::entries: a record inside a list.
struct HubEntry {
    std::string label;
    int count = 0;
    Ref<SceneObject> target;
};

// The fixture's controller: a class-wide instance with one field of each kind, a few
// operations and a frame counter that watches the Space key.
class Hub : public Component {
public:
    static inline Ref<Hub> instance;

    int count = 0;
    float speed = 1.5f;
    std::string label = "hub";
    bool flag = false;
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> items;
    std::vector<int> numbers;
    std::vector<HubEntry> entries;
    int spaces = 0;
    int updates = 0;
    int quitAfter = 0;  // asks the game to quit on this update (0: never)
    bool invokeMissingOnUpdate = false;

    void Awake() override { instance = this; }
    void Update() override {
        ++updates;
        if (engine().input.GetKeyDown("Space")) ++spaces;
        if (quitAfter > 0 && updates == quitAfter) engine().system.Quit();
        if (invokeMissingOnUpdate) Invoke("NoSuchOperation", 1);
    }
    void Bump() {
        ++count;
        engine().prefs.SetInt("bumps", count);
    }
    void Add(int n) { count += n; }
    void SetLabel(std::string text) { label = std::move(text); }
    int Sum(int a, int b) const { return a + b; }
    void Ping() { engine().log.Info("hub ping " + std::to_string(count)); }
    void InvokeMissing() { Invoke("NoSuchOperation", 0); }
    void Quit() { engine().system.Quit(); }

    static void Reflect(TypeRegistry& types) {
        types.Record<HubEntry>("HubEntry")
            .Field("label", &HubEntry::label)
            .Field("count", &HubEntry::count)
            .Field("target", &HubEntry::target);
        types.Component<Hub>("Hub")
            .Instance([] { return instance.Get(); })
            .Field("count", &Hub::count)
            .Field("speed", &Hub::speed)
            .Field("label", &Hub::label)
            .Field("flag", &Hub::flag)
            .Field("target", &Hub::target)
            .Field("items", &Hub::items)
            .Field("numbers", &Hub::numbers)
            .Field("entries", &Hub::entries)
            .Field("spaces", &Hub::spaces)
            .Field("updates", &Hub::updates)
            .Field("quitAfter", &Hub::quitAfter)
            .Field("invokeMissingOnUpdate", &Hub::invokeMissingOnUpdate)
            .Op("Bump", &Hub::Bump)
            .Op("Add", &Hub::Add)
            .Op("SetLabel", &Hub::SetLabel)
            .Op("Sum", &Hub::Sum)
            .Op("Ping", &Hub::Ping)
            .Op("InvokeMissing", &Hub::InvokeMissing)
            .Op("Quit", &Hub::Quit);
    }
};

// A component without a class-wide instance: scripts find the first active one.
class Marker : public Component {
public:
    int value = 0;
    static void Reflect(TypeRegistry& types) { types.Component<Marker>("Marker").Field("value", &Marker::value); }
};

inline void RegisterFixtureTypes(TypeRegistry& types) {
    Hub::Reflect(types);
    Marker::Reflect(types);
}

// A fresh folder under /tmp, removed with everything in it when the test ends.
class ScratchDir {
public:
    explicit ScratchDir(const char* what = "app") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("haulway-" + std::string(what) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const std::string& name) const { return path + "/" + name; }
    // Writes `text` to `name` (folders made as needed) and returns the full path.
    std::string Write(const std::string& name, const std::string& text) const {
        std::filesystem::path p = std::filesystem::path(path) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return p.string();
    }

    std::string path;
};

inline const char* GoodSettings() {
    return R"({ "applicationId": "com.haulway.test", "storeBaseUrl": "https://store.example.com",
               "developerPageUrl": "https://store.example.com/dev", "privacyPolicyUrl": "https://example.com/privacy",
               "fixedStepHz": 100, "adNetworks": {} })";
}

// Scene 0 of the fixture. Two roots are called "Twin": only the second has a child "Only",
// so a path search must try both.
inline const char* SplashScene() {
    return R"({ "scene": "Splash", "objects": [
      { "id": "hub", "name": "GameHub", "tag": "GameController",
        "components": [ { "type": "Hub", "count": 2, "label": "ready", "target": "@truck",
                          "items": ["@slot0", "@slot1"], "numbers": [4, 5, 6],
                          "entries": [ { "label": "first", "count": 1, "target": "@truck" },
                                       { "label": "second", "count": 2 } ] } ] },
      { "name": "Canvas", "children": [
        { "name": "MenuPanel", "children": [
          { "name": "PlayButton", "components": [ { "type": "Button",
              "onClick": [ { "target": "@hub", "component": "Hub", "op": "Bump" } ] } ] },
          { "name": "LockedButton", "components": [ { "type": "Button", "interactable": false,
              "onClick": [ { "target": "@hub", "component": "Hub", "op": "Bump" } ] } ] },
          { "name": "HiddenPanel", "active": false, "children": [
            { "name": "HiddenButton", "components": [ { "type": "Button",
                "onClick": [ { "target": "@hub", "component": "Hub", "op": "Bump" } ] } ] } ] },
          { "name": "Label" } ] } ] },
      { "id": "truck", "name": "Truck", "tag": "Player", "children": [
        { "name": "Holder", "children": [
          { "id": "slot0", "name": "Slot0", "components": [ { "type": "Marker", "value": 7 } ] },
          { "id": "slot1", "name": "Slot1", "active": false } ] } ] },
      { "name": "Twin" },
      { "name": "Twin", "children": [ { "name": "Only" } ] }
    ] })";
}

inline const char* MenuScene() {
    return R"({ "scene": "MainMenu", "objects": [
      { "name": "MenuRoot", "components": [ { "type": "Marker", "value": 11 } ] } ] })";
}

inline const char* GameplayScene() { return R"({ "scene": "GamePlay", "objects": [ { "name": "World" } ] })"; }

// The fixture's asset folder, save folder and a game booted on them.
class AppFixture : public ::testing::Test {
protected:
    ScratchDir assets{"assets"};
    ScratchDir data{"data"};
    std::unique_ptr<Game> game;

    AppFixture() {
        assets.Write("settings.json", GoodSettings());
        assets.Write("scenes/splash.json", SplashScene());
        assets.Write("scenes/menu.json", MenuScene());
        assets.Write("scenes/gameplay.json", GameplayScene());
    }

    AppOptions Options() const {
        AppOptions o;
        o.headless = true;
        o.assetsDir = assets.path;
        o.dataDir = data.path;
        return o;
    }

    // A new game on the fixture (not booted yet).
    std::unique_ptr<Game> MakeGame() const {
        auto g = std::make_unique<Game>(Options());
        g->extraTypes = RegisterFixtureTypes;
        g->CaptureLog(true);
        return g;
    }

    void Boot() {
        game = MakeGame();
        game->Boot();
    }

    Engine& engine() { return game->engine(); }

    struct ScriptResult {
        int status = 0;
        std::string out, err;
    };
    // What the build adds to the scenario language (the test build's ExtendTestbedScripts); none
    // by default, as in the game.
    void (*extendScripts)(ScriptRunner&) = nullptr;

    // Runs `script` on the booted game.
    ScriptResult Run(const std::string& script) {
        if (!game) Boot();
        std::ostringstream out, err;
        ScriptRunner runner(*game, out, err);
        if (extendScripts) extendScripts(runner);
        ScriptResult r;
        r.status = runner.Run(script, "test.hws");
        r.out = out.str();
        r.err = err.str();
        return r;
    }
};

// RunApp with a command line; returns the exit status and what went to stdout and stderr.
struct AppRun {
    int status;
    std::string out, err;
};
inline AppRun RunWith(std::vector<std::string> args) {
    args.insert(args.begin(), "haulway");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = RunApp(static_cast<int>(argv.size()), argv.data());
    return {status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

}  // namespace hw::test
