#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "gameplay/GameplayTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestEngine.h"
#include "testsupport/TestRoad.h"
#include "world/WorldTypes.h"

namespace hw::test {

// An engine with physics and the game's world parts, on the proving ground: flat ground, a
// straight, a 30 m bend, a straight with a hill. The trucks' tests drive on it.
class ProvingGroundFixture : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    Log log;
    MemoryPrefsStore prefs;
    TestEngine engine{log, prefs, {RegisterPhysicsTypes, RegisterGameplayTypes, RegisterWorldTypes}};
    TestRoad road;

    void SetUp() override {
        engine->SetPhysics(std::make_unique<PhysicsWorld>(*engine));
        road = TestRoad::Build(*engine);
    }
    void TearDown() override { engine.Shutdown(); }

    // `seconds` of frames at the game's fixed 1/60 s.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5f); ++i) engine->Frame(Frame);
    }
};

}  // namespace hw::test
