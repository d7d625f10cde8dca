#pragma once
// The engine every test makes, made one way: a captured log, a store of the test's choosing
// (a memory store unless it says otherwise), every platform type registered and then the
// types the test names, strict calls; and on the way out the active scene unloaded, the
// engine destroyed and the class-wide state (instances, flags) put back as a fresh start of
// the game has it, through the resets the types registered (`TypeRegistry::OnRestart`).
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/TypeRegistry.h"
#include "platform/runtime/PlatformTypes.h"
#include "platform/runtime/RuntimeEngine.h"

namespace hw::test {

// Registers one set of types: `RegisterPhysicsTypes`, a component's `Reflect`, ...
using TypeSet = void (*)(TypeRegistry&);

// What a test engine is made with: every platform type, then these type sets in order.
struct EngineSetup {
    EngineSetup() = default;
    EngineSetup(std::initializer_list<TypeSet> sets) : types(sets) {}
    // The type sets alone, without the platform's (tests of the core's own machinery).
    static EngineSetup NoPlatformTypes(std::initializer_list<TypeSet> sets = {}) {
        EngineSetup setup(sets);
        setup.platformTypes = false;
        return setup;
    }

    bool platformTypes = true;
    std::vector<TypeSet> types;
};

// Owns one engine at a time on a log and a store that outlive it; reads like a pointer to it.
class TestEngine {
public:
    TestEngine(Log& log, PrefsStore& prefs, EngineSetup setup = {}) : log(log), prefs(prefs), setup(std::move(setup)) {
        Boot();
    }
    ~TestEngine() { Shutdown(); }
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    RuntimeEngine& operator*() const { return *engine; }
    RuntimeEngine* operator->() const { return engine.get(); }
    RuntimeEngine* get() const { return engine.get(); }
    explicit operator bool() const { return engine != nullptr; }

    // A new engine on the same store and log: the player's next start of the game.
    void Restart() {
        Shutdown();
        Boot();
    }

    // Makes the engine, when there is none (after Shutdown).
    void Boot() {
        if (engine) return;
        log.SetCapture(true);
        engine = std::make_unique<RuntimeEngine>(log, prefs);
        engine->strictCalls = true;
        if (setup.platformTypes) RegisterPlatformTypes(engine->types, engine->assets);
        for (TypeSet types : setup.types) types(engine->types);
    }

    // Unloads the active scene, destroys the engine, then runs the class-wide resets, in the
    // order the game shuts down (objects may still write while they are destroyed).
    void Shutdown() {
        if (!engine) return;
        engine->scenes().UnloadActive();
        auto resets = engine->types.TakeRestartResets();
        engine.reset();
        for (auto& reset : resets) reset();
    }

private:
    Log& log;
    PrefsStore& prefs;
    EngineSetup setup;
    std::unique_ptr<RuntimeEngine> engine;
};

}  // namespace hw::test
