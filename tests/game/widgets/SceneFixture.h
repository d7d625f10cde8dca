#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cameras/CameraTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/PhysicsTypes.h"
#include "support/TestEngineFixture.h"
#include "widgets/WidgetTypes.h"

namespace hw::test {

// A memory store that counts explicit flushes (the first-run quality marker is flushed at once).
class CountingPrefsStore : public MemoryPrefsStore {
public:
    int flushes = 0;
    void Flush() override { ++flushes; }
};

// The test engine on a counting store with the engine's, the cameras' and the widgets' types;
// scenes loaded from JSON the way a scene change loads them; one frame of touches and pointer moves.
class SceneFixture : public TestEngineFixture<CountingPrefsStore> {
protected:
    SceneFixture() : TestEngineFixture({RegisterPhysicsTypes, RegisterCameraTypes, RegisterWidgetTypes}) {}

    // One frame with these fingers down and these pointer axes; the fingers lift afterwards.
    void FrameWith(std::vector<Touch> touches, float mouseX = 0, float mouseY = 0, float wheel = 0) {
        engine.input.touches = std::move(touches);
        engine.input.SetAxis("Mouse X", mouseX);
        engine.input.SetAxis("Mouse Y", mouseY);
        engine.input.SetAxis("Mouse ScrollWheel", wheel);
        engine.Frame(1.0f / 60.0f);
        engine.input.touches.clear();
    }

    static Touch Finger(Vec2 position, Vec2 delta, TouchPhase phase = TouchPhase::Moved, int id = 0) {
        Touch t;
        t.fingerId = id;
        t.position = position;
        t.deltaPosition = delta;
        t.phase = phase;
        return t;
    }

    // Makes `doc` scene number `index` of the table ("Scene0", "Scene1", ...) and loads it
    // now, as a scene change does: the previous scene goes, what survives stays.
    Scene* LoadScene(const nlohmann::json& doc, int index = 0) {
        std::string file = "scene" + std::to_string(index) + ".json";
        std::ofstream(std::filesystem::path(root) / file) << doc.dump();
        std::vector<SceneManager::Entry> table;
        for (int i = 0; i <= std::max(index, 2); ++i)
            table.push_back({"Scene" + std::to_string(i), "scene" + std::to_string(i) + ".json"});
        engine.scenes().SetTable(table);
        engine.scenes().LoadNow(index);
        return engine.scenes().ActiveScene();
    }

    std::string root;
    void SetUp() override {
        char tmpl[] = "/tmp/haulway-game-XXXXXX";
        root = mkdtemp(tmpl);
        engine.assets.root = root;
    }
    void TearDown() override {
        made.Shutdown();
        std::filesystem::remove_all(root);
    }
};

// Degrees between two rotations.
inline float AngleBetween(const Quat& a, const Quat& b) { return Angle(a, b); }

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace hw::test
