/*
 * Checks how the careful driver's held keys turn into throttle, steer and handbrake values. Each
 * row gives a key map and a set of keys to CarefulDriver::Controls and compares the three numbers
 * exactly, with no truck or game involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CarefulDriver.h"

namespace hw::test {
namespace {

// The careful driver presses keys by the player's own mapping; what reaches the truck is what
// those keys mean in it.
TEST(CarefulDriverKeys, HeldKeysMeanWhatThePlayersMappingSays) {
    // Starts from the defaults, so J is the one change, and the last two rows can show both that J
    // steers and that A no longer does.
    ControlMap remapped = ControlMap::Defaults();
    ASSERT_TRUE(remapped.Remap(ControlAction::SteerLeft, "J"));
    struct Case {
        const char* what;
        // Held by reference, so the two maps are named locals that live as long as the table.
        const ControlMap& map;
        std::vector<std::string> keys;
        float throttle, steer, handbrake;
    };
    // Opposite keys add up: W gives 1 and S gives -1, so both together give 0, and the same goes
    // for left and right.
    const ControlMap defaults = ControlMap::Defaults();
    const Case cases[] = {
        {"nothing held", defaults, {}, 0, 0, 0},
        {"accelerate and steer right", defaults, {"W", "D"}, 1, 1, 0},
        {"the brake asks for a negative throttle", defaults, {"S", "A"}, -1, -1, 0},
        {"both pedals cancel", defaults, {"W", "S"}, 0, 0, 0},
        {"both steering keys cancel", defaults, {"Left", "Right"}, 0, 0, 0},
        {"handbrake", defaults, {"Space"}, 0, 0, 1},
        {"a key of no driving action", defaults, {"C", "Q"}, 0, 0, 0},
        {"a remapped key steers", remapped, {"J"}, 0, -1, 0},
        {"the key it replaced does not", remapped, {"A"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrivingControls d = CarefulDriver::Controls(c.map, c.keys);
        EXPECT_EQ(d.throttle, c.throttle);
        EXPECT_EQ(d.steer, c.steer);
        EXPECT_EQ(d.handbrake, c.handbrake);
    }
}

}  // namespace
}  // namespace hw::test
