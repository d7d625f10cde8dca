#pragma once
// An engine with every platform type for the desktop UI and sound tests: memory store,
// captured log, and scenes read from JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/core/SceneLoader.h"
#include "platform/runtime/PlatformTypes.h"
#include "platform/runtime/RuntimeEngine.h"
#include "platform/ui/UiDrawList.h"

namespace hw::test {

class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture() {
        log.SetCapture(true);
        RegisterPlatformTypes(engine.types, engine.assets);
        engine.strictCalls = true;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }

    // Reads objects from JSON and puts them, live, under a fresh root object.
    SceneObject* LoadObjects(const nlohmann::json& objects) {
        SceneLoader loader(engine.types, engine.assets);
        auto scene = loader.LoadSceneJson({{"scene", "Test"}, {"objects", objects}}, "test.json");
        SceneObject* holder = engine.CreateObject("Loaded");
        while (!scene->Roots().empty()) holder->AddChild(scene->DetachRoot(scene->Roots().front().get()));
        Frames(1);
        return holder;
    }

    // "Name" or "Name/Child/...": the first active object of that name, then the path below it.
    template <class T>
    T* Widget(const std::string& path) {
        size_t slash = path.find('/');
        SceneObject* o = engine.Find(path.substr(0, slash));
        if (o && slash != std::string::npos) o = o->FindPath(path.substr(slash + 1));
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }

    Log log;
    MemoryPrefsStore prefs;
    RuntimeEngine engine{log, prefs};
};

// The commands that show one widget.
inline std::vector<UiDrawCommand> CommandsOf(const UiDrawList& list, const hw::Widget* widget) {
    std::vector<UiDrawCommand> out;
    for (const auto& c : list)
        if (c.widget == widget) out.push_back(c);
    return out;
}

// Perceived brightness, to compare looks without restating their colours.
inline float Brightness(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace hw::test
