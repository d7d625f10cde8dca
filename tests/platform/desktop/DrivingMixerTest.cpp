/*
 * Feeds action levels and a time step to DrivingMixer and checks the controls that come out. Pedal
 * results depend only on the levels passed in, while key steering is remembered between Mix calls,
 * so the order of calls in the steering test matters. The last test covers AxisLevel, which turns
 * a raw stick or trigger reading into a level from 0 to 1.
 */
#include <gtest/gtest.h>

#include "platform/desktop/DrivingMixer.h"

namespace hw {
namespace {

ActionLevels Held(std::initializer_list<ControlAction> actions) {
    ActionLevels l;
    for (ControlAction a : actions) l.RaiseDigital(a, true);
    return l;
}

TEST(DrivingMixerTest, PedalsAndHandbrake) {
    struct Case {
        const char* what;
        ActionLevels levels;
        float throttle, handbrake;
    };
    // Throttle and brake are subtracted: half a trigger against a full brake key gives 0.5 - 1 =
    // -0.5.
    ActionLevels halfTrigger;
    halfTrigger.RaiseAnalog(ControlAction::Throttle, 0.5f);
    ActionLevels triggerAndBrakeKey = halfTrigger;
    triggerAndBrakeKey.RaiseDigital(ControlAction::Brake, true);
    for (const Case& c :
         {Case{"nothing", {}, 0, 0}, Case{"throttle key", Held({ControlAction::Throttle}), 1, 0},
          Case{"brake key reverses", Held({ControlAction::Brake}), -1, 0},
          Case{"both cancel", Held({ControlAction::Throttle, ControlAction::Brake}), 0, 0},
          Case{"half a trigger", halfTrigger, 0.5f, 0}, Case{"trigger and brake key", triggerAndBrakeKey, -0.5f, 0},
          Case{"handbrake", Held({ControlAction::Handbrake}), 0, 1}}) {
        SCOPED_TRACE(c.what);
        // A new mixer for each case, so no state carries over.
        DrivingMixer m;
        DrivingControls d = m.Mix(c.levels, 1.0f / 60);
        EXPECT_FLOAT_EQ(d.throttle, c.throttle);
        EXPECT_FLOAT_EQ(d.handbrake, c.handbrake);
        // Braking and reversing both come out as negative throttle, so the separate brake value
        // stays 0.
        EXPECT_FLOAT_EQ(d.brake, 0);
    }
}

// Keys turn the wheel gradually and let it come back quicker; a stick sets it at once.
TEST(DrivingMixerTest, KeySteeringRampsAndTheStickDoesNot) {
    DrivingMixer m;
    const float dt = 0.1f;
    auto right = Held({ControlAction::SteerRight});
    // Steering with keys grows by 3 per second: 0.1 s gives 0.3.
    EXPECT_NEAR(m.Mix(right, dt).steer, 0.3f, 1e-5);
    EXPECT_NEAR(m.Mix(right, dt).steer, 0.6f, 1e-5);
    for (int i = 0; i < 5; ++i) m.Mix(right, dt);
    EXPECT_FLOAT_EQ(m.Mix(right, dt).steer, 1.0f) << "full lock and no further";
    // The return rate is 5 per second, so 0.1 s takes 1.0 down to 0.5.
    EXPECT_NEAR(m.Mix({}, dt).steer, 0.5f, 1e-5) << "let go: back at the return rate";
    EXPECT_NEAR(m.Mix(Held({ControlAction::SteerLeft}), dt).steer, 0.0f, 1e-5) << "across: the return rate too";
    EXPECT_NEAR(m.Mix(Held({ControlAction::SteerLeft}), dt).steer, -0.3f, 1e-5) << "past the middle: the steering rate";
    m.Reset();
    EXPECT_FLOAT_EQ(m.keySteering(), 0);

    ActionLevels stick;
    stick.RaiseAnalog(ControlAction::SteerLeft, 0.7f);
    EXPECT_FLOAT_EQ(m.Mix(stick, dt).steer, -0.7f);
    // A frame after a long stall does not swing the wheel across in one go.
    EXPECT_NEAR(m.Mix(right, 5.0f).steer, 0.3f, 1e-5);
}

TEST(DrivingMixerTest, AxisLevelsTakeTheDeadZoneOffAndStillReachOne) {
    struct Case {
        int raw;
        char direction;
        float deadZone, level;
    };
    // What is left beyond the dead zone is stretched to the full range: a reading of 0.6 with a
    // dead zone of 0.2 gives (0.6 - 0.2) / 0.8 = 0.5. The wrong direction, or an unknown one,
    // gives 0.
    for (const Case& c : {Case{0, '+', 0.2f, 0}, Case{32767, '+', 0.2f, 1}, Case{-32768, '-', 0.2f, 1},
                          Case{-32768, '+', 0.2f, 0}, Case{6000, '+', 0.2f, 0}, Case{16384, '+', 0.0f, 0.5f},
                          Case{static_cast<int>(0.6f * 32767), '+', 0.2f, 0.5f}, Case{32767, '?', 0.2f, 0}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_NEAR(AxisLevel(c.raw, c.direction, c.deadZone), c.level, 1e-3);
    }
}

}  // namespace
}  // namespace hw
