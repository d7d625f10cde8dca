#include <gtest/gtest.h>

#include "platform/system/DisplaySettings.h"

namespace hw::test {
namespace {

// A saved window size the display cannot show becomes the display's nearest mode; one it can
// show stays as it is, on offer or not.
TEST(DisplayFit, ASizeTheDisplayCannotShowBecomesTheNearestMode) {
    const std::vector<DisplayMode> modes{{800, 600}, {1280, 720}, {1366, 768}, {1920, 1080}};
    struct Case {
        const char* what;
        int w, h;
        DisplayMode expected;
    };
    const Case cases[] = {
        {"a mode of the display", 1280, 720, {1280, 720}},
        {"smaller than the largest mode, though no mode", 1000, 700, {1000, 700}},
        {"wider than the display", 2560, 1080, {1920, 1080}},
        {"taller than the display", 1280, 1440, {1280, 720}},
        {"far too large", 7680, 4320, {1920, 1080}},
        {"a size of nothing", 0, 0, {800, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplaySettings::Fit(modes, c.w, c.h), c.expected) << c.what;
    EXPECT_EQ(DisplaySettings::Fit({}, 2560, 1440), (DisplayMode{2560, 1440})) << "no display known: nothing to fit";
}

}  // namespace
}  // namespace hw::test
