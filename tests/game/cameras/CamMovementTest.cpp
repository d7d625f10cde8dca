/*
 * Drives the store's orbit camera frame by frame with made-up touches, pointer axes and wheel
 * values, and compares yaw, pitch, distance and the camera's transform with numbers worked out by
 * hand. The fixture lets the start-up turn pass and then fixes the angles and distance, so the
 * tests share one starting pose. Input changes the stored x, y and distance, and the camera is
 * placed from them in the same frame. The expected values rest on a pitch range of 10 to 80
 * degrees and a distance range of 0.5 to 1.5.
 */
#include <cmath>

#include "cameras/CamMovement.h"
#include "game/widgets/SceneFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace hw::test {
namespace {

// The store's orbit camera around a truck at (2, 0, 5), already past its 0.3 s start-up turn,
// and then placed at a known yaw and pitch.
class CamMovementTest : public SceneFixture {
protected:
    SceneObject* truck = nullptr;
    SceneObject* cameraObject = nullptr;
    CamMovement* orbit = nullptr;

    // Order matters: the start-up turn overwrites x, so the known angles go in only after 20
    // frames, which at 60 a second is 0.333 s and past the 0.3 s settle.
    void SetUp() override {
        SceneFixture::SetUp();
        truck = engine.CreateObject("Truck");
        truck->transform().SetPosition({2, 0, 5});
        cameraObject = engine.CreateObject("Camera-4-Orbit");
        cameraObject->AddComponent<Camera>();
        orbit = cameraObject->AddComponent<CamMovement>();
        orbit->target = truck;
        Frames(20);  // the start-up turn to newXValue is over
        orbit->canDrag = true;
        orbit->x = 0;
        orbit->y = 30;
        orbit->distance = 1.0f;
    }

    Vec3 Centre() const { return truck->transform().position() + Vec3{0, orbit->yOffset, 0}; }
    // Where the camera stands for the current angles and distance.
    Vec3 OrbitPoint() const { return Quat::Euler(orbit->y, orbit->x, 0) * Vec3{0, 0, -orbit->distance} + Centre(); }
};

// Uses plain trigonometry: at 30 degrees and distance 1 the camera is at about (2, 1, 4.134), from
// 0.5 + sin 30 and 5 - cos 30.
TEST_F(CamMovementTest, StandsOnItsOrbitLookingAtTheTruck) {
    orbit->yOffset = 0.5f;
    Frames(1);
    // Positive pitch puts the camera above the truck, behind it, looking down at it.
    float d = 1.0f, s = std::sin(30 * Mathf::Deg2Rad), c = std::cos(30 * Mathf::Deg2Rad);
    ExpectNear(cameraObject->transform().position(), Vec3{2, 0.5f + d * s, 5 - d * c});
    Vec3 towardsCentre = (Centre() - cameraObject->transform().position()).Normalized();
    ExpectNear(cameraObject->transform().forward(), towardsCentre);
}

TEST_F(CamMovementTest, WheelZoomsByAShareOfTheDistanceWithinTheLimits) {
    struct Case {
        float start, wheel, expected;
    } cases[] = {
        {1.0f, 0.1f, 1.1f},  {1.45f, 0.1f, 1.5f},  // 1.595 clamped to maxDistance
        {1.0f, -0.2f, 0.8f}, {0.6f, -0.5f, 0.5f},  // 0.3 clamped to minDistance
        {3.0f, 0.0f, 1.5f},                        // out of range from scene data: clamped at once
    };
    for (const Case& k : cases) {
        // The step is distance times wheel, so 1.45 with 0.1 gives 1.45 + 0.145 = 1.595 before the
        // clamp.
        orbit->distance = k.start;
        FrameWith({}, 0, 0, k.wheel);
        EXPECT_NEAR(orbit->distance, k.expected, 1e-5f) << k.start << " + wheel " << k.wheel;
        EXPECT_NEAR(Distance(cameraObject->transform().position(), Centre()), k.expected, 1e-4f);
    }
}

// A pixel is worth 3.5 degrees of yaw and 1.5 of pitch. Upward movement is subtracted: 20 - 15 = 5
// is held at 10, and 70 + 15 = 85 at 80.
TEST_F(CamMovementTest, OneFingerTurnsAndTiltsWithinThePitchLimits) {
    struct Case {
        const char* what;
        Vec2 delta;
        TouchPhase phase;
        float startPitch, expectedYaw, expectedPitch;
    } cases[] = {
        {"10 px right turns 35 degrees", {10, 0}, TouchPhase::Moved, 30, 35, 30},
        {"10 px up lowers the pitch 15 degrees", {0, 10}, TouchPhase::Moved, 30, 0, 15},
        {"never below yMinLimit", {0, 10}, TouchPhase::Moved, 20, 0, 10},
        {"dragging down past yMaxLimit stops at 80", {0, -10}, TouchPhase::Moved, 70, 0, 80},
        {"a finger that rests turns nothing", {10, 10}, TouchPhase::Stationary, 30, 0, 30},
        {"a finger that just touched turns nothing", {10, 10}, TouchPhase::Began, 30, 0, 30},
    };
    for (const Case& k : cases) {
        orbit->x = 0;
        orbit->y = k.startPitch;
        FrameWith({Finger({100, 100}, k.delta, k.phase)});
        EXPECT_NEAR(orbit->x, k.expectedYaw, 1e-4f) << k.what;
        EXPECT_NEAR(orbit->y, k.expectedPitch, 1e-4f) << k.what;
        EXPECT_LT(AngleBetween(cameraObject->transform().rotation(), Quat::Euler(k.expectedPitch, k.expectedYaw, 0)),
                  0.01f)
            << k.what;
    }
}

TEST_F(CamMovementTest, YawIsUnboundedWhilePitchWrapsOnceAndClamps) {
    orbit->x = 350;
    FrameWith({Finger({0, 0}, {10, 0})});
    EXPECT_NEAR(orbit->x, 385, 1e-3f);

    struct Case {
        float angle, expected;
    } cases[] = {{85, 80}, {45, 45}, {-400, 10}, {-360, 10}, {400, 40}, {370, 10}, {5, 10}};
    // Without input the frame only wraps and clamps the pitch: -400 becomes -40 and is raised to
    // 10, while 400 becomes 40 and stays.
    for (const Case& k : cases) {
        orbit->y = k.angle;
        Frames(1);
        EXPECT_FLOAT_EQ(orbit->y, k.expected) << k.angle;
    }
    EXPECT_FLOAT_EQ(CamMovement::ClampAngle(-400, -90, 90), -40);
    EXPECT_FLOAT_EQ(CamMovement::ClampAngle(725, -1000, 1000), 365);  // one turn only
}

// The clamp comes before the pinch within a frame, so a pinch can leave the distance out of range
// until the next one. At pinchSpeed 1 a pixel counts 0.1.
TEST_F(CamMovementTest, PinchZoomsByTheFingersMovementAndIsClampedOnlyNextFrame) {
    orbit->pinchSpeed = 1.0f;
    orbit->lastDist = 100;
    orbit->distance = 1.4f;
    // Fingers 200 px apart (more than last time) moving apart by 2 px in total: away by 0.2.
    FrameWith({Finger({100, 0}, {-1, 0}), Finger({300, 0}, {1, 0}, TouchPhase::Moved, 1)});
    EXPECT_FLOAT_EQ(orbit->curDist, 200);
    EXPECT_FLOAT_EQ(orbit->lastDist, 200);
    EXPECT_NEAR(orbit->distance, 1.6f, 1e-5f);  // beyond maxDistance for this frame
    EXPECT_NEAR(Distance(cameraObject->transform().position(), Centre()), 1.6f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(orbit->distance, 1.5f, 1e-5f);

    // The same separation as last time counts as closing: nearer by 0.4.
    FrameWith({Finger({100, 0}, {2, 0}, TouchPhase::Stationary), Finger({300, 0}, {-2, 0}, TouchPhase::Moved, 1)});
    // 4 px at 0.1 each take 1.5 to 1.1. One moving finger is enough, as the other is Stationary.
    EXPECT_NEAR(orbit->distance, 1.1f, 1e-5f);
}

TEST_F(CamMovementTest, TouchCountDecidesWhichGesturesApply) {
    orbit->pinchSpeed = 1.0f;
    orbit->lastDist = 0;
    const std::vector<Touch> two = {Finger({0, 0}, {0, 0}), Finger({100, 0}, {10, 0}, TouchPhase::Moved, 1)};
    // Two fingers: the pinch and the pointer turn.
    FrameWith(two, 2.0f, 1.0f);
    EXPECT_NEAR(orbit->distance, 1.0f + 1.0f, 1e-5f);
    EXPECT_NEAR(orbit->x, 2.0f * 175 * 0.02f, 1e-4f);
    EXPECT_NEAR(orbit->y, 30 - 1.0f * 75 * 0.02f, 1e-4f);

    // Three fingers: the pinch alone.
    orbit->x = 0;
    orbit->y = 30;
    orbit->distance = 1.0f;
    // The frame before left lastDist at 100; without this reset the same separation would count as
    // closing and zoom the other way.
    orbit->lastDist = 0;
    auto three = two;
    three.push_back(Finger({50, 50}, {5, 5}, TouchPhase::Moved, 2));
    FrameWith(three, 2.0f, 1.0f);
    EXPECT_NEAR(orbit->distance, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(orbit->x, 0);
    EXPECT_FLOAT_EQ(orbit->y, 30);

    // The pointer axes alone (no fingers) turn nothing.
    FrameWith({}, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(orbit->x, 0);
    EXPECT_FLOAT_EQ(orbit->y, 30);
}

// Takes away one condition at a time with the others in place, so each hold has a single cause.
TEST_F(CamMovementTest, HoldsStillWhileDraggingIsOffOrThereIsNothingToOrbit) {
    Frames(1);
    const Vec3 parked = cameraObject->transform().position();
    const Quat facing = cameraObject->transform().rotation();
    auto expectParked = [&](const char* what) {
        ExpectNear(cameraObject->transform().position(), parked);
        EXPECT_LT(AngleBetween(cameraObject->transform().rotation(), facing), 0.01f) << what;
    };

    orbit->canDrag = false;
    truck->transform().SetPosition({10, 0, 10});
    FrameWith({Finger({0, 0}, {50, 0})}, 0, 0, 0.5f);
    expectParked("drag off, truck moved");
    SceneObject* other = engine.CreateObject("OtherTruck");
    other->transform().SetPosition({-5, 0, 0});
    orbit->target = other;
    Frames(2);
    expectParked("drag off, target replaced");
    // The wheel's 0.5 would have made this 1.5, so zoom is off as well.
    EXPECT_FLOAT_EQ(orbit->distance, 1.0f);

    orbit->canDrag = true;
    orbit->target.Reset();
    Frames(2);
    expectParked("no target");

    // The target stays empty for the frame after the destroy, so the orbit cannot resume before
    // the Camera component is gone.
    engine.Destroy(cameraObject->GetComponent<Camera>());
    Frames(1);
    orbit->target = truck;
    Frames(2);
    expectParked("no camera on the object");
}

// cameraSpeed governs the move to the orbit point and not the turn: at 0 the yaw still reaches 35
// while the position stays.
TEST_F(CamMovementTest, CameraSpeedZeroOnlyTurnsInPlace) {
    Frames(1);
    const Vec3 parked = cameraObject->transform().position();
    orbit->cameraSpeed = 0;
    FrameWith({Finger({0, 0}, {10, 0})});
    ExpectNear(cameraObject->transform().position(), parked);
    EXPECT_LT(AngleBetween(cameraObject->transform().rotation(), Quat::Euler(30, 35, 0)), 0.01f);
}

// This camera is given no target, yet it takes over its own angles and makes the start-up turn.
// Its Rigidbody's rotation is frozen, so physics cannot turn it.
TEST_F(CamMovementTest, StartTakesTheCamerasAnglesThenTurnsToNewXValueAfterASettle) {
    SceneObject* cam = engine.CreateObject("SecondOrbit");
    cam->transform().SetRotation(Quat::Euler(25, 120, 0));
    auto* body = cam->AddComponent<Rigidbody>();
    auto* second = cam->AddComponent<CamMovement>();
    Frames(1);
    EXPECT_NEAR(second->x, 120, 1e-3f);
    EXPECT_NEAR(second->y, 25, 1e-3f);
    EXPECT_TRUE(body->freezeRotationX && body->freezeRotationY && body->freezeRotationZ);
    Frames(16);  // 0.283 s
    EXPECT_NEAR(second->x, 120, 1e-3f);
    Frames(3);  // 0.333 s
    EXPECT_FLOAT_EQ(second->x, -15);
}

TEST_F(CamMovementTest, DisabledCameraFreezesAndContinuesFromItsStoredAngles) {
    FrameWith({Finger({0, 0}, {10, 0})});
    orbit->SetEnabled(false);
    const Vec3 parked = cameraObject->transform().position();
    FrameWith({Finger({0, 0}, {10, 0})}, 0, 0, 0.2f);
    ExpectNear(cameraObject->transform().position(), parked);
    EXPECT_FLOAT_EQ(orbit->x, 35);
    orbit->SetEnabled(true);
    FrameWith({Finger({0, 0}, {10, 0})});
    EXPECT_NEAR(orbit->x, 70, 1e-4f);
    EXPECT_FLOAT_EQ(orbit->distance, 1.0f);
}

}  // namespace
}  // namespace hw::test
