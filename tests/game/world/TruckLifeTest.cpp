#include <gtest/gtest.h>

#include "platform/physics/VehicleController.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "testsupport/TestTruck.h"
#include "world/ExhaustSmoke.h"
#include "world/TruckLights.h"
#include "world/WheelSpray.h"

#include "ProvingGroundFixture.h"

namespace hw::test {
namespace {

// What the brake and reversing lamps show for the controls the truck drove on and the way it
// rolls: the pedal that reverses brakes first while the truck still rolls forward.
TEST(TruckLampsTest, FollowTheControlsAndTheWayTheTruckRolls) {
    struct Case {
        const char* what;
        float throttle, brake, speedKmh;
        bool brakeLit, reverseLit;
    };
    for (const Case& c :
         {Case{"cruising", 0.6f, 0, 40, false, false}, Case{"coasting", 0, 0, 40, false, false},
          Case{"brake pedal", 0, 0.8f, 40, true, false}, Case{"foot resting on the brake", 0, 0.02f, 40, false, false},
          Case{"reverse pedal while rolling forward", -1, 0, 30, true, false},
          Case{"reverse pedal at a standstill", -1, 0, 0, false, true}, Case{"backing", -0.5f, 0, -8, false, true},
          Case{"rolling back with no pedal", 0, 0, -3, false, true},
          Case{"throttle against a roll back", 1, 0, -5, true, true},
          Case{"brake pedal while backing", 0, 1, -6, true, true}, Case{"standing still", 0, 0, 0, false, false}}) {
        const TruckLights::Lamps l = TruckLights::FromControls(c.throttle, c.brake, c.speedKmh);
        EXPECT_EQ(l.brake, c.brakeLit) << c.what;
        EXPECT_EQ(l.reverse, c.reverseLit) << c.what;
    }
}

// How hard one wheel throws up the ground: a slide throws more than a fast roll, a gripping
// tyre at town speed nothing, and a slide at walking pace little.
TEST(WheelSprayStrengthTest, SlidesThrowMoreThanFastRolling) {
    auto s = [](float slip, float kmh) { return WheelSpray::Strength(slip, kmh, 0.1f, 25, 80); };
    EXPECT_EQ(s(0, 0), 0);
    EXPECT_EQ(s(0.05f, 20), 0) << "grip at town speed";
    EXPECT_GT(s(0, 60), 0.2f) << "a fast roll";
    EXPECT_LE(s(0, 200), 0.6f + 1e-6f);
    EXPECT_GT(s(1, 40), s(0, 200)) << "a slide beats any roll";
    EXPECT_LT(s(1, 2), 0.5f * s(1, 40)) << "a slide at walking pace";
    EXPECT_GT(s(0, -60), 0.2f) << "backing fast counts too";
}

// The test truck with the lamps, spray and exhaust the store's trucks have.
class TruckLifeTest : public ProvingGroundFixture {
protected:
    SceneObject* truck = nullptr;
    VehicleController* vehicle = nullptr;
    TruckLights* lights = nullptr;
    MeshRenderer *brakeLamp = nullptr, *reverseLamp = nullptr, *headlamp = nullptr;
    Material *lensOff = nullptr, *brakeOn = nullptr, *reverseOn = nullptr, *headOn = nullptr;
    SceneObject* beams = nullptr;
    SceneObject* sun = nullptr;
    ParticleSystem *spray = nullptr, *smoke = nullptr;

    void SetUp() override {
        ProvingGroundFixture::SetUp();
        sun = engine->CreateObject("Sun");
        sun->transform().SetRotation(Quat::Euler(50, 30, 0));
        sun->AddComponent<Light>()->lightType = LightType::Directional;

        truck = TestTruck::Build(*engine, road.start + Vec3{0, 0.6f, 0});
        vehicle = truck->GetComponent<VehicleController>();
        Mesh* cube = engine->assets.Add<Mesh>("cube");
        cube->primitive = PrimitiveKind::Cube;
        cube->Generate();
        lensOff = engine->assets.Add<Material>("lens");
        brakeOn = engine->assets.Add<Material>("brake_on");
        reverseOn = engine->assets.Add<Material>("reverse_on");
        headOn = engine->assets.Add<Material>("head_on");
        auto lamp = [&](const char* name) {
            auto* mr = engine->CreateObject(name, truck)->AddComponent<MeshRenderer>();
            mr->mesh = cube;
            mr->materials = {lensOff};
            return mr;
        };
        brakeLamp = lamp("Brake");
        reverseLamp = lamp("Reverse");
        headlamp = lamp("Head");
        beams = engine->CreateObject("Beams", truck);
        beams->SetActive(false);
        auto puffs = [&](const char* name) {
            auto* ps = engine->CreateObject(name, truck)->AddComponent<ParticleSystem>();
            ps->worldSpace = true;
            ps->emissionRate = 0;
            ps->lifetime = 0.5f;
            return ps;
        };
        spray = puffs("Spray");
        smoke = puffs("Smoke");

        lights = truck->AddComponent<TruckLights>();
        lights->brakeLights = {brakeLamp};
        lights->reverseLights = {reverseLamp};
        lights->headlights = {headlamp};
        lights->brakeLit = brakeOn;
        lights->reverseLit = reverseOn;
        lights->headLit = headOn;
        lights->beams = beams;
        truck->AddComponent<WheelSpray>()->spray = spray;
        truck->AddComponent<ExhaustSmoke>()->smoke = smoke;
        Run(1.0f);
    }
};

// Every way the truck is driven lights the lamps alike: the engine's controls (keys, pedals,
// a gamepad) and controls set on the truck (a script's drive, the autopilot).
TEST_F(TruckLifeTest, LampsFollowEveryDriver) {
    EXPECT_EQ(brakeLamp->sharedMaterial(), lensOff);
    EXPECT_EQ(reverseLamp->sharedMaterial(), lensOff);
    for (bool fromInput : {true, false}) {
        SCOPED_TRACE(fromInput ? "the engine's controls" : "controls set on the truck");
        auto drive = [&](DrivingControls c, float seconds) {
            if (fromInput)
                engine->input.driving = c;
            else
                vehicle->SetInputOverride(c);
            Run(seconds);
        };
        drive({1, 0, 0, 0}, 3);
        ASSERT_GT(vehicle->speedKmh(), 15);
        EXPECT_EQ(brakeLamp->sharedMaterial(), lensOff);
        drive({0, 1, 0, 0}, 0.2f);
        EXPECT_EQ(brakeLamp->sharedMaterial(), brakeOn);
        EXPECT_EQ(reverseLamp->sharedMaterial(), lensOff);
        drive({-1, 0, 0, 0}, 5);  // brakes to a stop, then backs
        ASSERT_LT(vehicle->speedKmh(), -2);
        EXPECT_EQ(reverseLamp->sharedMaterial(), reverseOn);
        EXPECT_EQ(brakeLamp->sharedMaterial(), lensOff);
        drive({0, 1, 0, 0}, 4);
        drive({0, 0, 0, 0}, 0.5f);
        EXPECT_EQ(brakeLamp->sharedMaterial(), lensOff);
        EXPECT_EQ(reverseLamp->sharedMaterial(), lensOff);
        vehicle->ClearInputOverride();
        engine->input.driving = {};
    }
}

// The headlights and their beams come on when the sun sinks low, the quality setting's
// switching the sun off notwithstanding, and go off when it is high again.
TEST_F(TruckLifeTest, HeadlightsAtDusk) {
    EXPECT_EQ(headlamp->sharedMaterial(), lensOff);
    EXPECT_FALSE(beams->activeSelf());
    sun->transform().SetRotation(Quat::Euler(8, 200, 0));
    sun->SetActive(false);
    Run(0.1f);
    EXPECT_NEAR(TruckLights::Elevation(*sun), 8, 0.01f);
    EXPECT_EQ(headlamp->sharedMaterial(), headOn);
    EXPECT_TRUE(beams->activeSelf());
    sun->transform().SetRotation(Quat::Euler(60, 200, 0));
    Run(0.1f);
    EXPECT_EQ(headlamp->sharedMaterial(), lensOff);
    EXPECT_FALSE(beams->activeSelf());
}

// The wheels throw the ground up where they slide or roll fast, from where they touch it; the
// exhaust smokes harder under throttle.
TEST_F(TruckLifeTest, SprayFromSlidingWheelsAndSmokeUnderThrottle) {
    engine->input.driving = {0.3f, 0, 0, 0};
    Run(1.5f);
    ASSERT_LT(vehicle->speedKmh(), 20);
    EXPECT_EQ(spray->particleCount(), 0) << "a gentle start throws nothing";
    const float gentle = smoke->emissionRate;

    engine->input.driving = {1, 0, 0, 0};
    Run(0.2f);
    EXPECT_GT(smoke->emissionRate, gentle);
    Run(5);
    ASSERT_GT(vehicle->speedKmh(), 35);
    // A locked-brake stop: the tyres slide.
    engine->input.driving = {0, 1, 0, 1};
    Run(0.4f);
    ASSERT_GT(spray->particleCount(), 5);
    for (const auto& p : spray->particles()) {
        EXPECT_LT(p.position.y, 2.5f) << "at the wheels, not in the air";
        EXPECT_LT(std::fabs(p.position.x - truck->transform().position().x), 3.0f);
    }
}

}  // namespace
}  // namespace hw::test
