#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestEngineFixture.h"

namespace hw {
namespace {

// A world-space particle system on its own object, nothing else in the scene.
class ParticleSystemTest : public test::TestEngineFixture<> {
protected:
    ParticleSystemTest() {
        object = engine.CreateObject("Puffs");
        object->transform().SetPosition({10, 2, -4});
        ps = object->AddComponent<ParticleSystem>();
        ps->worldSpace = true;
        ps->emissionRate = 0;
        ps->spread = 0;
        ps->drag = 0;
        engine.Frame(FrameTime);
    }
    void Run(float seconds, float dt = FrameTime) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) engine.Frame(dt);
    }

    SceneObject* object = nullptr;
    ParticleSystem* ps = nullptr;
};

// Emitted puffs fly on their own speed and gravity from where they were put, and are gone
// once their lifetime is over.
TEST_F(ParticleSystemTest, PuffsMoveFromWhereTheyWereEmittedAndDie) {
    ps->gravity = 10;
    ps->lifetime = 1.0f;
    ps->Emit({0, 5, 0}, {2, 0, 0}, 3);
    ASSERT_EQ(ps->particleCount(), 3);
    Run(0.5f);
    ASSERT_EQ(ps->particleCount(), 3);
    const ParticleSystem::Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, 1.0f, 0.02f);
    EXPECT_NEAR(p.position.y, 5 - 0.5f * 10 * 0.25f, 0.1f) << "falls as a thrown stone";
    EXPECT_NEAR(ps->AgeOf(p), 0.5f, 0.02f);
    Run(0.55f);
    EXPECT_EQ(ps->particleCount(), 0);
}

// Its own emission comes from the object at the rate asked, in the object's frame; a long
// hitch does not flood the pool.
TEST_F(ParticleSystemTest, EmitsFromItsObjectAtItsRate) {
    ps->emissionRate = 30;
    ps->lifetime = 10;
    ps->emitVelocity = {0, 0, 1};
    object->transform().SetRotation(Quat::Euler(0, 90, 0));  // its forward is world +x
    Run(1.0f);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    const ParticleSystem::Particle& first = ps->particles()[0];
    EXPECT_GT(first.position.x, 10.5f) << "drifted along the object's forward";
    EXPECT_NEAR(first.position.z, -4, 0.05f);

    ps->Clear();
    ps->emissionRate = 400;
    engine.Frame(1.0f);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LE(ps->particleCount(), 64) << "a hitch does not flood the pool";
}

// A full pool gives up its oldest puffs for new ones; it never grows past its size.
TEST_F(ParticleSystemTest, AFullPoolReplacesItsOldest) {
    ps->maxParticles = 8;
    ps->lifetime = 10;
    ps->Emit({0, 0, 0}, {}, 8);
    Run(0.5f);
    ps->Emit({0, 100, 0}, {}, 3);
    ASSERT_EQ(ps->particleCount(), 8);
    int fresh = 0;
    for (const auto& p : ps->particles()) fresh += p.position.y > 50 ? 1 : 0;
    EXPECT_EQ(fresh, 3);
}

// Held still while the game is (a scale of 0 stops game time), nothing emitted while stopped,
// and all gone when its object is switched off.
TEST_F(ParticleSystemTest, PauseStopAndSwitchOff) {
    ps->lifetime = 1;
    ps->Emit({0, 0, 0}, {1, 0, 0}, 4);
    engine.time.timeScale = 0;
    Run(2.0f);
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_FLOAT_EQ(ps->particles()[0].position.x, 0);
    engine.time.timeScale = 1;

    ps->Stop();
    ps->Emit({0, 0, 0}, {}, 4);
    EXPECT_EQ(ps->particleCount(), 4) << "a stopped system takes no more";
    ps->Play();
    object->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
}  // namespace hw
