/*
 * Moves its object along an orbit: Start finds the target and takes the first angles from the
 * object's own rotation, and LateUpdate then derives rotation and position from them.
 */
#include "cameras/Rotate.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
// Degrees per frame, not per second: the circling speed follows the frame rate.
constexpr float StepPerFrame = 0.2f;
}  // namespace

void Rotate::Start() {
    target = engine().FindWithTag("Player");
    Vec3 e = transform().eulerAngles();
    x = e.y;
    y = e.x;
}

void Rotate::LateUpdate() {
    SceneObject* t = target.Get();
    if (!t) return;
    x += StepPerFrame;
    Quat rotation = Quat::Euler(y, x, 0);
    // The offset turns with the rotation, so the target stays at (0, -1, distance) in the object's
    // own frame at any yaw.
    Vec3 position = rotation * Vec3{0, 1, -distance} + t->transform().position();
    transform().SetRotation(rotation);
    transform().SetPosition(position);
}

void Rotate::Reflect(TypeRegistry& types) {
    types.Component<Rotate>("Rotate")
        .Field("target", &Rotate::target)
        .Field("distance", &Rotate::distance)
        .Field("x", &Rotate::x)
        .Field("y", &Rotate::y);
}

}  // namespace hw
