#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace hw {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct RotationCase {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

// Known rotations in the left-handed, y-up, z-forward convention.
TEST(MathTest, EulerRotatesVectorsByTheConvention) {
    const float s30 = 0.5f, c30 = 0.8660254f;
    const RotationCase cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // positive yaw turns forward towards right
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},                  // positive pitch tips forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},                   // roll turns right towards up
        {{30, 0, 0}, {0, 0, -10}, {0, 10 * s30, -10 * c30}},  // orbit camera sits above its target
        {{0, 180, 0}, {1, 2, 3}, {-1, 2, -3}},
        // Roll first (right to up), then pitch (up to forward), then yaw (forward to right).
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quat::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(MathTest, EulerAnglesReadBackNormalised) {
    const Vec3 cases[][2] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},    {{45, 135, 0}, {45, 135, 0}},
        {{0, 0, 0}, {0, 0, 0}},       {{0, -0.00001f, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vec3 back = Quat::Euler(c[0]).EulerAngles();
        SCOPED_TRACE(testing::Message() << "in " << c[0].x << "," << c[0].y << "," << c[0].z);
        ExpectNear(back, c[1], 2e-3f);
        EXPECT_GE(back.x, 0.0f);
        EXPECT_LT(back.x, 360.0f);
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
}

TEST(MathTest, LookRotationFacesTheDirection) {
    const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, -1, 0.001f}};
    for (Vec3 d : dirs) {
        Quat q = Quat::LookRotation(d);
        ExpectNear(q * Vec3::Forward(), d.Normalized(), 1e-3f);
    }
}

TEST(MathTest, HelpersClampAndInterpolate) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_EQ(Mathf::Lerp(0, 10, 0.25f), 2.5f);
    ExpectNear(Lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), {1, 2, 3});
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4);
    EXPECT_NEAR(Mathf::Repeat360(-90), 270, 1e-4);
    Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Angle(a, b), 90, 1e-2);
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), a), 45, 1e-2);
    EXPECT_NEAR(Angle(RotateTowards(a, b, 30), a), 30, 1e-2);
}

// How far a body's up axis leans from the world's up: what tells a truck on its side or roof.
TEST(MathTest, AngleBetweenDirectionsIsTheTiltOfARotatedUp) {
    struct Case {
        Vec3 euler;
        float tilt;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0},   {{0, 170, 0}, 0},  // turning on the spot tilts nothing
        {{0, 0, 90}, 90}, {{0, 0, -61}, 61}, {{30, 0, 0}, 30}, {{0, 45, 180}, 180},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Angle(Quat::Euler(c.euler) * Vec3::Up(), Vec3::Up()), c.tilt, 0.05f)
            << c.euler.x << ", " << c.euler.y << ", " << c.euler.z;
    // Length does not matter; a zero direction has no angle to anything.
    EXPECT_NEAR(Angle(Vec3{0, 5, 0}, Vec3{3, 0, 0}), 90, 1e-3f);
    EXPECT_EQ(Angle(Vec3{}, Vec3::Up()), 0);
}

}  // namespace
}  // namespace hw
