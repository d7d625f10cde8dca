#include "cameras/RotateObject.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"

namespace hw {

namespace {
// A finger moving right turns the truck to the left: pointer units to degrees.
constexpr float PointerToTurn = -250.0f;
constexpr float TurnScale = 0.007f;
}  // namespace

float RotateObject::ClampXAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

void RotateObject::Update() {
    const Input& in = engine().input;
    if (in.touchCount() == 0) {
        transform().Rotate({0, speed * engine().time.deltaTime, 0});
        return;
    }
    if (in.GetTouch(0).phase != TouchPhase::Moved) return;
    // The idle spin does not move `x`, so the first drag snaps back to the stored angle.
    x += (in.GetAxis("Mouse X") * PointerToTurn) * TurnScale;
    x = ClampXAngle(x, xMinLimit, xMaxLimit);
    transform().SetRotation(Quat::Euler(0, x, 0));
}

void RotateObject::rotateRight() { speed = -speed; }

// Positive yaw swings the side facing the showroom camera (which looks along +z) to its left,
// so the left button always leaves the truck spinning that way, whatever it did before; the
// right button reverses the spin, which from a left spin turns it to the right.
void RotateObject::rotateLeft() { speed = std::fabs(speed); }

void RotateObject::Reflect(TypeRegistry& types) {
    types.Component<RotateObject>("RotateObject")
        .Field("speed", &RotateObject::speed)
        .Field("FirstTouchPos", &RotateObject::FirstTouchPos)
        .Field("LastTouchPos", &RotateObject::LastTouchPos)
        .Field("xMinLimit", &RotateObject::xMinLimit)
        .Field("xMaxLimit", &RotateObject::xMaxLimit)
        .Field("x", &RotateObject::x)
        .Op("rotateRight", &RotateObject::rotateRight)
        .Op("rotateLeft", &RotateObject::rotateLeft);
}

}  // namespace hw
