#pragma once
// The fixture most tests derive from: one TestEngine, with the `log`, `prefs` and `engine`
// that the tests name.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/MemoryPrefsStore.h"
#include "platform/core/SceneLoader.h"
#include "support/TestEngine.h"

namespace hw::test {

// A test fixture on one test engine, with the `log`, `prefs` and `engine` that tests name,
// and the steps most tests take: frames, and scene objects read from JSON.
template <class Store = MemoryPrefsStore>
class TestEngineFixture : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    explicit TestEngineFixture(EngineSetup setup = {}) : made(log, prefs, std::move(setup)) {}

    void Frame(float dt = FrameTime) { engine.Frame(dt); }
    void Frames(int n, float dt = FrameTime) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    // Reads objects from JSON as a scene file holds them and puts them, live, under a fresh
    // root object.
    SceneObject* LoadObjects(const nlohmann::json& objects) {
        SceneLoader loader(engine.types, engine.assets);
        auto scene = loader.LoadSceneJson({{"scene", "Test"}, {"objects", objects}}, "test.json");
        SceneObject* holder = engine.CreateObject("Loaded");
        while (!scene->Roots().empty()) holder->AddChild(scene->DetachRoot(scene->Roots().front().get()));
        return holder;
    }

    // The message of the SceneLoadError that reading these objects gives, or "" when they load.
    std::string SceneError(const nlohmann::json& objects) {
        SceneLoader loader(engine.types, engine.assets);
        try {
            loader.LoadSceneJson({{"scene", "Test"}, {"objects", objects}}, "test.json");
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        return {};
    }

    // "Name" or "Name/Child/...": the first active object of that name, then the path below it.
    SceneObject* ObjectAt(const std::string& path) {
        size_t slash = path.find('/');
        SceneObject* o = engine.Find(path.substr(0, slash));
        if (o && slash != std::string::npos) o = o->FindPath(path.substr(slash + 1));
        return o;
    }
    // The component of type T on the object at `path` (a failure when there is no such object).
    template <class T>
    T* ComponentAt(const std::string& path) {
        SceneObject* o = ObjectAt(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }

    Log log;
    Store prefs;
    TestEngine made;
    RuntimeEngine& engine = *made;
};

}  // namespace hw::test
