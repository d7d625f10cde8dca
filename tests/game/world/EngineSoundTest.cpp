/*
 * Drives the test truck and checks that its engine hum follows speed, falls silent while the game
 * is held and copes with a muted or absent source. Driving controls go into the engine input,
 * frames move the vehicle, and EngineSound turns its speed into a pitch and volume that it writes
 * to the AudioSource. The tests compare both ends, the hum's own values and those of the source.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/VehicleController.h"
#include "testsupport/TestTruck.h"
#include "world/EngineSound.h"

#include "ProvingGroundFixture.h"

namespace hw::test {
namespace {

// The test truck on the proving ground with an engine hum on it.
class EngineSoundTest : public ProvingGroundFixture {
protected:
    SceneObject* truck = nullptr;
    VehicleController* vehicle = nullptr;
    AudioSource* source = nullptr;
    EngineSound* hum = nullptr;

    void SetUp() override {
        ProvingGroundFixture::SetUp();
        // Placed a little above the road; the second of frames at the end of SetUp lets it settle,
        // so that every test starts from rest.
        truck = TestTruck::Build(*engine, road.start + Vec3{0, 0.6f, 0});
        vehicle = truck->GetComponent<VehicleController>();
        source = truck->AddComponent<AudioSource>();
        source->clip = engine->assets.Add<AudioClip>("engine_loop");
        hum = truck->AddComponent<EngineSound>();
        Run(1.0f);
    }

    // The controls stay set after this returns, so a later Run goes on driving with them.
    void Drive(DrivingControls c, float seconds) {
        engine->input.driving = c;
        Run(seconds);
    }
};

TEST_F(EngineSoundTest, IdlesAtRestAndRisesWithSpeed) {
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(hum->IsAudible());
    EXPECT_NEAR(hum->pitch(), hum->idlePitch, 0.02f);
    EXPECT_NEAR(hum->volume(), hum->idleVolume, 0.02f);
    EXPECT_FLOAT_EQ(source->pitch, hum->pitch()) << "the source plays what the hum says";

    float lastPitch = hum->pitch(), lastVolume = hum->volume(), lastSpeed = 0;
    for (int step = 0; step < 4; ++step) {
        Drive({1, 0, 0, 0}, 2.0f);
        // Guards the checks below: pitch can only be expected to rise if the truck gained more
        // than 3 km/h in this step.
        ASSERT_GT(vehicle->speedKmh(), lastSpeed + 3) << "the truck is not speeding up";
        EXPECT_GT(hum->pitch(), lastPitch) << "at " << vehicle->speedKmh() << " km/h";
        // Volume may level off between steps, whereas pitch has to keep climbing.
        EXPECT_GE(hum->volume(), lastVolume);
        lastPitch = hum->pitch();
        lastVolume = hum->volume();
        lastSpeed = vehicle->speedKmh();
    }
    EXPECT_LE(hum->pitch(), hum->topPitch + 0.1f);
    EXPECT_FLOAT_EQ(source->pitch, hum->pitch());

    // Braking to a stop brings it back down to idle.
    Drive({0, 1, 0, 0}, 10.0f);
    EXPECT_NEAR(vehicle->speedKmh(), 0, 0.5f);
    EXPECT_NEAR(hum->pitch(), hum->idlePitch, 0.05f);
}

TEST_F(EngineSoundTest, SilentWhileTheGameIsHeldAndBackAfter) {
    Drive({1, 0, 0, 0}, 3.0f);
    const float moving = hum->volume();
    ASSERT_GT(moving, hum->idleVolume);

    struct Hold {
        const char* what;
        bool audioPaused;
        float timeScale;
    };
    // Audio pause alone, both together, and a time scale of 0 alone: each must silence the hum
    // without help from the other.
    for (Hold hold : {Hold{"the sound switch or a result panel", true, 1.0f}, Hold{"the pause panel", true, 0.000001f},
                      Hold{"a full-screen ad", false, 0.0f}}) {
        engine->audio.paused = hold.audioPaused;
        engine->time.timeScale = hold.timeScale;
        // Run counts unscaled frames, so this is six frames even when the time scale is 0.
        Run(0.1f);
        EXPECT_EQ(hum->volume(), 0.0f) << hold.what;
        EXPECT_EQ(source->volume, 0.0f) << hold.what;
        EXPECT_FALSE(hum->IsAudible()) << hold.what;
        EXPECT_TRUE(source->isPlaying()) << hold.what << ": the loop keeps its place";
        engine->audio.paused = false;
        engine->time.timeScale = 1;
        // The throttle is still down from the Drive above, so the hum has to come back louder than
        // idle.
        Run(1.0f);
        EXPECT_GT(hum->volume(), hum->idleVolume) << "after " << hold.what;
        EXPECT_TRUE(hum->IsAudible());
    }
}

TEST_F(EngineSoundTest, AMutedSourceIsNotHeardAndATruckWithoutSourceIsLeftAlone) {
    source->mute = true;
    Run(0.1f);
    EXPECT_FALSE(hum->IsAudible());
    source->mute = false;

    // An engine hum without an audio source anywhere does nothing and does not fail.
    SceneObject* bare = engine->CreateObject("Bare");
    auto* lonely = bare->AddComponent<EngineSound>();
    Run(0.1f);
    EXPECT_FALSE(lonely->IsAudible());
    EXPECT_TRUE(log.Captured().empty() || !log.Contains("EngineSound"));
}

}  // namespace
}  // namespace hw::test
