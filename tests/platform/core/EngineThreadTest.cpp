/*
 * Checks that an engine belongs to the thread that made it. In builds without NDEBUG, a call from
 * another thread must end the process with a message naming the entry point; in any build, a
 * worker thread that makes an engine can run it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/runtime/RuntimeEngine.h"

namespace hw::test {
namespace {

#ifndef NDEBUG
// Each entry point called from a thread of its own: the program stops, naming the call.
TEST(EngineThreadDeathTest, EntryPointsOffTheMainThreadStopWithTheirName) {
    // This style runs the test binary afresh for the child process instead of only forking, which
    // suits a statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, std::function<void(Engine&)>> cases[] = {
        {"Engine::Frame", [](Engine& e) { e.Frame(1.0f / 60); }},
        {"Engine::CreateObject", [](Engine& e) { e.CreateObject("Stray"); }},
        {"Engine::Destroy", [](Engine& e) { e.Destroy(static_cast<SceneObject*>(nullptr)); }},
        {"Engine::QueueUiEvent", [](Engine& e) { e.QueueUiEvent([] {}); }},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        // The engine is built inside the statement, so it lives and dies in the child process and
        // the loop can go on to the next case.
        EXPECT_DEATH(
            {
                Log log;
                MemoryPrefsStore prefs;
                RuntimeEngine engine(log, prefs);
                std::thread other([&, &call = call] { call(engine); });
                other.join();
            },
            std::string(name) + " called off the main thread");
    }
}
#endif

// The thread that made an engine is its main thread, whichever thread that is.
TEST(EngineThreadTest, TheThreadThatMadeTheEngineRunsIt) {
    bool ran = false;
    std::thread worker([&] {
        Log log;
        MemoryPrefsStore prefs;
        RuntimeEngine engine(log, prefs);
        SceneObject* o = engine.CreateObject("Made");
        engine.QueueUiEvent([&] { ran = true; });
        engine.Frame(1.0f / 60);
        engine.Destroy(o);
        engine.Frame(1.0f / 60);
    });
    // Joining first makes the plain bool readable here without a data race.
    worker.join();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace hw::test
