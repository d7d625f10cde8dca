#pragma once
// The UI tests' fixtures on the shared test engine (support/TestEngineFixture.h): one with a
// recording component that buttons, sliders and animation events can call, one for what the UI
// draws, and what tests read off the draw list.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiDrawList.h"
#include "support/TestEngineFixture.h"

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

// Every platform type and the recorder, on the shared test engine.
class UiFixture : public TestEngineFixture<> {
protected:
    UiFixture() : TestEngineFixture({Recorder::Reflect}) {}
};

// For what the UI draws: objects read from JSON run their first frame as they load, and widgets
// are found by their path.
class UiDrawFixture : public TestEngineFixture<> {
protected:
    SceneObject* LoadObjects(const nlohmann::json& objects) {
        SceneObject* holder = TestEngineFixture::LoadObjects(objects);
        Frames(1);
        return holder;
    }

    // "Name" or "Name/Child/...": the component of type T there.
    template <class T>
    T* Widget(const std::string& path) {
        return ComponentAt<T>(path);
    }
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
