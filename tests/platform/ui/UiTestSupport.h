#pragma once
// The UI tests' engine (support/TestEngineFixture.h), with a recording component that
// buttons, sliders and animation events can call.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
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

}  // namespace hw::test
