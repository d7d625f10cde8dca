/*
 * Checks three ways of turning things in the showroom: a camera circling the player, a turntable
 * that spins by itself or follows a finger, and a mouse-driven look. Each test builds its objects
 * in code, sets the fields it needs and then steps frames, since the components do their work in
 * the frame update. Input arrives through FrameWith, whose fingers and mouse axes are given
 * separately. Expected angles are worked out by hand from the step per frame or per unit of axis.
 */
#include "cameras/MouseLook.h"
#include "cameras/Rotate.h"
#include "cameras/RotateObject.h"
#include "game/widgets/SceneFixture.h"
#include "platform/physics/Rigidbody.h"

namespace hw::test {
namespace {

using ShowroomTest = SceneFixture;

// Yaw of an object's world rotation about the world up axis, in (-180, 180].
float YawOf(const SceneObject* o) {
    // A forward of +z gives 0 and one of +x gives 90. Differences between two results hold only
    // while the turn does not cross 180, which the angles used here respect.
    Vec3 f = o->transform().forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

TEST_F(ShowroomTest, RotateCirclesThePlayerAtItsStartPitch) {
    SceneObject* truck = engine.CreateObject("Truck");
    truck->SetTag("Player");
    truck->transform().SetPosition({1, 0, 2});
    SceneObject* cam = engine.CreateObject("ShowroomCamera");
    cam->transform().SetRotation(Quat::Euler(20, 90, 0));
    auto* rotate = cam->AddComponent<Rotate>();
    rotate->distance = 4;
    // All ten frames count, the first included: x starts from the camera's own yaw of 90 and ends
    // at 92.
    Frames(10);
    EXPECT_EQ(rotate->target.Get(), truck);
    EXPECT_NEAR(rotate->x, 90 + 10 * 0.2f, 1e-3f);  // per frame, not per second
    EXPECT_NEAR(rotate->y, 20, 1e-3f);
    Quat r = Quat::Euler(20, rotate->x, 0);
    // The whole offset is rotated before the truck's position is added, so the 1 runs along the
    // camera's tilted up axis and is not plain world height.
    ExpectNear(cam->transform().position(), r * Vec3{0, 1, -4} + Vec3{1, 0, 2});
    EXPECT_LT(Angle(cam->transform().rotation(), r), 0.01f);
}

TEST_F(ShowroomTest, RotateWithoutAPlayerDoesNothing) {
    SceneObject* cam = engine.CreateObject("ShowroomCamera");
    // Away from the origin, so that a jump to a default place would show.
    cam->transform().SetPosition({3, 3, 3});
    auto* rotate = cam->AddComponent<Rotate>();
    Frames(5);
    EXPECT_FALSE(rotate->target);
    ExpectNear(cam->transform().position(), {3, 3, 3});
    EXPECT_FLOAT_EQ(rotate->x, 0);
}

TEST_F(ShowroomTest, TurntableSpinsIdleAndTheButtonsChooseItsDirection) {
    SceneObject* table = engine.CreateObject("Turntable");
    auto* turntable = table->AddComponent<RotateObject>();
    turntable->speed = 30;
    Frames(1);
    const float start = YawOf(table);
    // Sixty frames make one second, so each turns the table by half a degree at speed 30.
    Frames(60);
    EXPECT_NEAR(YawOf(table) - start, 30, 0.01f);

    turntable->rotateRight();
    EXPECT_FLOAT_EQ(turntable->speed, -30);
    // Two seconds the other way take off 60 degrees from the 30 gained, which leaves -30 from the
    // start.
    Frames(120);
    EXPECT_NEAR(YawOf(table) - start, -30, 0.01f);

    // Left leaves it spinning the positive way, however often it is pressed.
    turntable->rotateLeft();
    turntable->rotateLeft();
    EXPECT_FLOAT_EQ(turntable->speed, 30);
    // Right reverses the current speed, so two presses go from 30 to -30 and back to 30, whereas
    // Left ends up positive from either sign.
    turntable->rotateRight();
    turntable->rotateRight();
    EXPECT_FLOAT_EQ(turntable->speed, 30);

    // Held still by the game's time scale, the idle spin stops too.
    const float yaw = YawOf(table);
    engine.time.timeScale = 0;
    Frames(30);
    EXPECT_NEAR(YawOf(table), yaw, 1e-3f);
}

TEST_F(ShowroomTest, TurntableFollowsTheFingerWithinItsLimits) {
    SceneObject* table = engine.CreateObject("Turntable");
    table->transform().SetRotation(Quat::Euler(0, 50, 0));
    auto* turntable = table->AddComponent<RotateObject>();
    turntable->speed = 30;
    Frames(1);

    // A resting finger: nothing moves, not even the idle spin.
    const float before = YawOf(table);
    // The axis reads 1 here, yet the table stays put: the touch phase decides whether the movement
    // counts.
    FrameWith({Finger({0, 0}, {0, 0}, TouchPhase::Stationary)}, 1.0f);
    EXPECT_NEAR(YawOf(table), before, 1e-4f);

    // Moving: "Mouse X" of 1 turns by -1.75 degrees from the stored angle 0, not from the spin.
    FrameWith({Finger({0, 0}, {5, 0})}, 1.0f);
    EXPECT_NEAR(turntable->x, -1.75f, 1e-4f);
    EXPECT_NEAR(YawOf(table), -1.75f, 1e-3f);

    // Past a full turn the angle wraps back by one turn: it never leaves [-360, 360].
    for (int i = 2; i <= 206; ++i) {
        FrameWith({Finger({0, 0}, {5, 0})}, 1.0f);
        ASSERT_GE(turntable->x, -360) << i;
    }
    // Step 205 reaches -358.75 and is kept; step 206 would be -360.5 and becomes -0.5.
    EXPECT_NEAR(turntable->x, -360.5f + 360, 1e-2f);
    // These steps add 1.75 each, 1050 degrees in all, so the upper limit is passed more than once.
    for (int i = 0; i < 600; ++i) {
        FrameWith({Finger({0, 0}, {-5, 0})}, -1.0f);
        ASSERT_LE(turntable->x, 360) << i;
    }

    // The wrap comes before the clamp: -361 gains a turn and becomes -1 instead of stopping at
    // -360. 30 needs no wrap and is cut to 20.
    EXPECT_FLOAT_EQ(RotateObject::ClampXAngle(-361, -360, 360), -1);
    EXPECT_FLOAT_EQ(RotateObject::ClampXAngle(30, -20, 20), 20);
}

TEST_F(ShowroomTest, MouseLookTurnsAndTiltsByAxis) {
    struct Case {
        const char* what;
        MouseLook::RotationAxes axes;
        float mouseX, mouseY;
        int frames;
        float expectedPitch, expectedYaw, expectedRotationY;
    } cases[] = {
        {"pitch only stops at the limit", MouseLook::RotationAxes::MouseY, 0, 10, 1, -60, 40, 60},
        {"pitch only ignores Mouse X", MouseLook::RotationAxes::MouseY, 3, 1, 1, -15, 40, 15},
        {"yaw only turns about its own up", MouseLook::RotationAxes::MouseX, 2, 5, 1, 0, 70, 0},
        {"both", MouseLook::RotationAxes::MouseXAndY, 1, -2, 2, 60, 70, -60},
    };
    // One unit of axis is worth 15 degrees, and pitch is the negative of rotationY. In the first
    // row 10 units would give 150, which stops at 60; in the last, two frames add 30 to the yaw of
    // 40 and bring rotationY to -60.
    for (const Case& k : cases) {
        SceneObject* head = engine.CreateObject(k.what);
        // A starting yaw other than 0 shows whether the pitch-only mode keeps the heading it was
        // given.
        head->transform().SetLocalEulerAngles({0, 40, 0});
        auto* look = head->AddComponent<MouseLook>();
        look->axes = k.axes;
        Frames(1);
        for (int i = 0; i < k.frames; ++i) FrameWith({}, k.mouseX, k.mouseY);
        EXPECT_FLOAT_EQ(look->rotationY, k.expectedRotationY) << k.what;
        EXPECT_LT(Angle(head->transform().localRotation, Quat::Euler(k.expectedPitch, k.expectedYaw, 0)), 0.01f)
            << k.what;
        engine.Destroy(head);
    }
}

TEST_F(ShowroomTest, MouseLookFreezesTheBodysRotation) {
    SceneObject* head = engine.CreateObject("Head");
    auto* body = head->AddComponent<Rigidbody>();
    head->AddComponent<MouseLook>();
    // The flags are read after the first frame, with the body already on the object when MouseLook
    // gets to run.
    Frames(1);
    EXPECT_TRUE(body->freezeRotationX && body->freezeRotationY && body->freezeRotationZ);
}

}  // namespace
}  // namespace hw::test
