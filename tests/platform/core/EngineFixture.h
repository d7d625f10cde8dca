#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <cstdlib>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "support/TestEngineFixture.h"

namespace hw::test {

// Records every lifecycle hook and delayed call into a shared journal.
class Recorder : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label = "r";
    int ticks = 0;

    void Note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Tick() {
        ++ticks;
        Note("Tick");
    }
    Routine Wait(float seconds) {
        Note("routine-begin");
        co_await WaitForSeconds{seconds};
        Note("routine-end");
    }

    static void Reflect(TypeRegistry& types) {
        types.Component<Recorder>("Recorder")
            .Field("label", &Recorder::label)
            .Field("ticks", &Recorder::ticks)
            .Op("Tick", &Recorder::Tick);
    }
};

// A component with references, for the loader and Instantiate.
class Linker : public Component {
public:
    Ref<SceneObject> other;
    Ref<Recorder> recorder;
    std::vector<Ref<SceneObject>> list;
    std::vector<int> numbers;
    float speed = 1;
    std::string text;
    bool flag = false;
    Vec3 offset;

    static void Reflect(TypeRegistry& types) {
        types.Component<Linker>("Linker")
            .Field("other", &Linker::other)
            .Field("recorder", &Linker::recorder)
            .Field("list", &Linker::list)
            .Field("numbers", &Linker::numbers)
            .Field("speed", &Linker::speed)
            .Field("text", &Linker::text)
            .Field("flag", &Linker::flag)
            .Field("offset", &Linker::offset);
    }
};

// The core's own types only (no platform types), on the shared test engine.
class EngineFixture : public TestEngineFixture<> {
protected:
    std::vector<std::string> journal;  // components note their teardown: the engine goes first

    EngineFixture() : TestEngineFixture(EngineSetup::NoPlatformTypes({Recorder::Reflect, Linker::Reflect})) {}
    ~EngineFixture() override { made.Shutdown(); }

    Recorder* AddRecorder(SceneObject* o, const std::string& label) {
        auto r = std::make_shared<Recorder>();
        r->journal = &journal;
        r->label = label;
        return static_cast<Recorder*>(o->AddComponent(r));
    }

    // Writes `json` as a file under the fixture's asset folder.
    std::string WriteFile(const std::string& name, const std::string& json) {
        std::filesystem::create_directories(std::filesystem::path(root) / std::filesystem::path(name).parent_path());
        std::ofstream(std::filesystem::path(root) / name) << json;
        return name;
    }

    // Writes `json` as templates/NAME.json and keeps the object it holds as the template NAME
    // (the prototype that "template": NAME and "template:NAME" name).
    SceneObject* AddTemplate(const std::string& name, const std::string& json) {
        const std::string file = WriteFile("templates/" + name + ".json", json);
        engine.assets.AddTemplate(name, SceneLoader(engine.types, engine.assets).LoadTemplate(file));
        return engine.assets.FindTemplate(name);
    }

    // Makes `json` the scene at index 0 and loads it now.
    Scene* LoadJson(const std::string& json, const std::string& name = "scene.json") {
        WriteFile(name, json);
        engine.scenes().SetTable({{"Test", name}, {"Other", "other.json"}});
        engine.scenes().LoadNow(0);
        Scene* s = engine.scenes().ActiveScene();
        s->Visit([&](SceneObject& o) {
            for (auto* rec : o.GetComponents<Recorder>()) rec->journal = &journal;
        });
        return s;
    }

    std::string root;
    void SetUp() override {
        char tmpl[] = "/tmp/haulway-core-XXXXXX";
        root = mkdtemp(tmpl);
        engine.assets.root = root;
    }
    void TearDown() override {
        engine.scenes().UnloadActive();
        std::filesystem::remove_all(root);
    }
};

}  // namespace hw::test
