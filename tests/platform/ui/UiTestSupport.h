#pragma once
// A small engine for the UI and render tests: memory store, every platform type, captured
// log, and a recording component that buttons, sliders and animation events can call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TypeRegistry.h"
#include "platform/runtime/PlatformTypes.h"
#include "platform/runtime/RuntimeEngine.h"

namespace hw::test {

// Records what reaches it through reflection, and in which frame step.
class Recorder : public Component {
public:
    std::vector<std::string> calls;
    int updates = 0;
    int updatesAtLastCall = -1;

    void Hit() { Note("Hit"); }
    void Number(int n) { Note("Number " + std::to_string(n)); }
    void Amount(float f) { Note("Amount " + std::to_string(f)); }
    void Flag(bool b) { Note(std::string("Flag ") + (b ? "true" : "false")); }
    void Word(std::string s) { Note("Word " + s); }
    void Update() override { ++updates; }

    static void Reflect(TypeRegistry& types) {
        types.Component<Recorder>("Recorder")
            .Op("Hit", &Recorder::Hit)
            .Op("Number", &Recorder::Number)
            .Op("Amount", &Recorder::Amount)
            .Op("Flag", &Recorder::Flag)
            .Op("Word", &Recorder::Word);
    }

private:
    void Note(std::string s) {
        calls.push_back(std::move(s));
        updatesAtLastCall = updates;
    }
};

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        log.SetCapture(true);
        RegisterPlatformTypes(engine.types, engine.assets);
        Recorder::Reflect(engine.types);
        engine.strictCalls = true;
    }

    void Frame(float dt = 1.0f / 60.0f) { engine.Frame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    // Reads a scene file from JSON and puts its objects, live, under a fresh root object.
    SceneObject* LoadObjects(const nlohmann::json& objects) {
        SceneLoader loader(engine.types, engine.assets);
        auto scene = loader.LoadSceneJson({{"scene", "Test"}, {"objects", objects}}, "test.json");
        SceneObject* holder = engine.CreateObject("Loaded");
        while (!scene->Roots().empty()) holder->AddChild(scene->DetachRoot(scene->Roots().front().get()));
        return holder;
    }

    // The message of the SceneLoadError that reading this scene gives, or "" when it loads.
    std::string SceneError(const nlohmann::json& objects) {
        SceneLoader loader(engine.types, engine.assets);
        try {
            loader.LoadSceneJson({{"scene", "Test"}, {"objects", objects}}, "test.json");
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        return {};
    }

    Log log;
    MemoryPrefsStore prefs;
    RuntimeEngine engine{log, prefs};
};

}  // namespace hw::test
