#include "cameras/CamMovement.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace hw {

namespace {
// Screen pixels (or pointer axis units) to degrees, scaled by xSpeed / ySpeed.
constexpr float TurnFactor = 0.02f;
}  // namespace

float CamMovement::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

void CamMovement::Start() {
    Vec3 e = transform().eulerAngles();
    x = e.y;
    y = e.x;
    // A physics body on the camera must not tumble it.
    if (auto* body = GetComponent<Rigidbody>()) {
        body->freezeRotationX = true;
        body->freezeRotationY = true;
        body->freezeRotationZ = true;
    }
    StartRoutine(Settle());
}

Routine CamMovement::Settle() {
    // The store opens on a slightly turned view of the truck.
    co_await WaitForSeconds{0.3f};
    x = newXValue;
}

bool CamMovement::HasCamera() const { return GetComponent<Camera>() != nullptr; }

void CamMovement::Update() {
    SceneObject* t = target.Get();
    if (!canDrag || !t || !HasCamera()) return;
    const Input& in = engine().input;
    const int touches = in.touchCount();

    // 1. Wheel zoom, proportional to the current distance.
    distance += in.GetAxis("Mouse ScrollWheel") * distance;
    distance = Mathf::Clamp(distance, minDistance, maxDistance);

    // 2. One finger turns and tilts.
    if (touches == 1 && in.GetTouch(0).phase == TouchPhase::Moved) {
        touch = in.GetTouch(0);
        x += touch.deltaPosition.x * xSpeed * TurnFactor;
        y -= touch.deltaPosition.y * ySpeed * TurnFactor;
    }

    // 3. Pinch: spreading moves away, closing (or holding the separation) comes nearer. Not
    //    clamped until the next frame's wheel step.
    if (touches >= 2 && (in.GetTouch(0).phase == TouchPhase::Moved || in.GetTouch(1).phase == TouchPhase::Moved)) {
        const Touch& a = in.GetTouch(0);
        const Touch& b = in.GetTouch(1);
        curDist = (a.position - b.position).Length();
        float d = (a.deltaPosition - b.deltaPosition).Length();
        if (curDist > lastDist)
            distance += d * pinchSpeed / 10.0f;
        else
            distance -= d * pinchSpeed / 10.0f;
        lastDist = curDist;
    }

    // 4. With exactly two fingers down the pointer axes turn the camera too.
    if (touches == 2) {
        x += in.GetAxis("Mouse X") * xSpeed * TurnFactor;
        y -= in.GetAxis("Mouse Y") * ySpeed * TurnFactor;
    }

    // 5.-9. Place the camera on its orbit.
    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    Quat rotation = Quat::Euler(y, x, 0);
    Vec3 centre = t->transform().position();
    centre.y += yOffset;
    Vec3 goal = rotation * Vec3{0, 0, -distance} + centre;
    transform().SetPosition(Lerp(transform().position(), goal, Mathf::Clamp01(static_cast<float>(cameraSpeed))));
    transform().SetRotation(rotation);
}

void CamMovement::Reflect(TypeRegistry& types) {
    types.Component<CamMovement>("CamMovement")
        .Field("target", &CamMovement::target)
        .Field("distance", &CamMovement::distance)
        .Field("cameraSpeed", &CamMovement::cameraSpeed)
        .Field("xSpeed", &CamMovement::xSpeed)
        .Field("ySpeed", &CamMovement::ySpeed)
        .Field("pinchSpeed", &CamMovement::pinchSpeed)
        .Field("lastDist", &CamMovement::lastDist)
        .Field("curDist", &CamMovement::curDist)
        .Field("yMinLimit", &CamMovement::yMinLimit)
        .Field("yMaxLimit", &CamMovement::yMaxLimit)
        .Field("xLimMin", &CamMovement::xLimMin)
        .Field("xLimMax", &CamMovement::xLimMax)
        .Field("minDistance", &CamMovement::minDistance)
        .Field("maxDistance", &CamMovement::maxDistance)
        .Field("x", &CamMovement::x)
        .Field("y", &CamMovement::y)
        .Field("canDrag", &CamMovement::canDrag)
        .Field("isGarage", &CamMovement::isGarage)
        .Field("newXValue", &CamMovement::newXValue)
        .Field("yOffset", &CamMovement::yOffset);
}

}  // namespace hw
