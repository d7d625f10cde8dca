/*
 * Keeps a body's settings, last known velocities and the forces gathered for it, and passes
 * changes on to the physics world while the body is registered there. Setters update the component
 * first and then call the world if there is one, so a body without a world still remembers what it
 * was given. Pushes and velocity changes are ignored while the body is kinematic. Enabling
 * registers the body and disabling takes it out again.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw {

// The pending force, torque and impulse are left out as well, so a copy starts with zero sums and
// is not pushed by what was queued on the original.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      freezeRotationX(o.freezeRotationX),
      freezeRotationY(o.freezeRotationY),
      freezeRotationZ(o.freezeRotationZ),
      centerOfMass(o.centerOfMass),
      cachedVelocity(o.cachedVelocity),
      cachedAngularVelocity(o.cachedAngularVelocity) {}

void Rigidbody::SetKinematic(bool on) {
    isKinematic = on;
    if (world) world->ApplyBodyType(*this);
}

Vec3 Rigidbody::velocity() const { return cachedVelocity; }

void Rigidbody::SetVelocity(Vec3 v) {
    if (isKinematic) return;  // a held body does not move by itself
    // Stored here too, so velocity() returns the new value straight away, even before any step or
    // without a world.
    cachedVelocity = v;
    if (world) world->SetVelocity(*this, v, false);
}

Vec3 Rigidbody::angularVelocity() const { return cachedAngularVelocity; }

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (isKinematic) return;
    cachedAngularVelocity = w;
    if (world) world->SetVelocity(*this, w, true);
}

// Calls add up: two pushes of 5 N along x leave 10 N pending.
void Rigidbody::AddForce(Vec3 force) {
    if (!isKinematic) pendingForce += force;
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint) {
    if (isKinematic) return;
    pendingForce += force;
    // The body turns about its centre of mass.
    Vec3 com = transform().TransformPoint(centerOfMass);
    // A force of 10 N along y, applied 2 m along x from the centre of mass, adds a torque of 20
    // about z. A force through the centre adds none.
    pendingTorque += Cross(worldPoint - com, force);
}

// Summed apart from the force because an impulse changes momentum by its full amount, whatever the
// length of the step.
void Rigidbody::AddImpulse(Vec3 impulse) {
    if (!isKinematic) pendingImpulse += impulse;
}

bool Rigidbody::IsSleeping() const { return world && world->IsSleeping(*this); }

void Rigidbody::Sleep() {
    if (world) world->SetSleeping(*this, true);
}

void Rigidbody::WakeUp() {
    if (world) world->SetSleeping(*this, false);
}

std::string Rigidbody::Validate() const {
    // Written as !(mass > 0) so that NaN, which fails every comparison, is rejected along with
    // zero and negative masses.
    if (!(mass > 0) || !std::isfinite(mass)) return "its mass must be positive and finite";
    if (!std::isfinite(drag) || drag < 0 || !std::isfinite(angularDrag) || angularDrag < 0)
        return "its drag must be zero or more";
    return "";
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world) world->RemoveBody(*this);
}

// Kinematic state and velocities are properties rather than plain fields, so a write through
// reflection runs the setter and reaches the world.
void Rigidbody::Reflect(TypeRegistry& types) {
    types.Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Property<bool>(
            "isKinematic", [](const Rigidbody& r) { return r.isKinematic; },
            [](Rigidbody& r, const bool& on) { r.SetKinematic(on); })
        .Field("freezeRotationX", &Rigidbody::freezeRotationX)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
        .Field("centerOfMass", &Rigidbody::centerOfMass)
        .Property<Vec3>(
            "velocity", [](const Rigidbody& r) { return r.velocity(); },
            [](Rigidbody& r, const Vec3& v) { r.SetVelocity(v); })
        .Property<Vec3>(
            "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
            [](Rigidbody& r, const Vec3& v) { r.SetAngularVelocity(v); })
        .Property<bool>("isSleeping", [](const Rigidbody& r) { return r.IsSleeping(); })
        .Op("SetKinematic", &Rigidbody::SetKinematic)
        .Op("Sleep", &Rigidbody::Sleep)
        .Op("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace hw
