#include <gtest/gtest.h>

#include <limits>

#include "platform/render/Camera.h"

namespace hw {
namespace {

// A camera's share of the window, in pixels: the whole window by default, a corner for a
// mirror, and never outside the window nor of negative size whatever the scene data says.
TEST(CameraViewportTest, FractionsOfTheWindowBecomeWholePixelsInsideIt) {
    struct Case {
        const char* what;
        Vec2 origin, size;
        std::array<int, 4> pixels;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{"whole window", {0, 0}, {1, 1}, {0, 0, 1280, 720}},
                          Case{"top-right quarter", {0.5f, 0.5f}, {0.5f, 0.5f}, {640, 360, 640, 360}},
                          Case{"left half", {0, 0}, {0.5f, 1}, {0, 0, 640, 720}},
                          Case{"spills off the right", {0.75f, 0}, {0.5f, 1}, {960, 0, 320, 720}},
                          Case{"starts left of the window", {-0.25f, 0}, {0.5f, 0.5f}, {0, 0, 320, 360}},
                          Case{"negative size", {0.5f, 0.5f}, {-0.2f, 0.3f}, {640, 360, 0, 216}},
                          Case{"off screen", {1.2f, 0}, {0.5f, 1}, {1280, 0, 0, 720}},
                          Case{"not a number", {nan, 0}, {1, 1}, {0, 0, 0, 720}}}) {
        Camera cam;
        cam.viewportOrigin = c.origin;
        cam.viewportSize = c.size;
        EXPECT_EQ(cam.PixelViewport(1280, 720), c.pixels) << c.what;
    }
}

}  // namespace
}  // namespace hw
