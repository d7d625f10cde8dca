#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hw {

class PhysicsWorld;
class TypeRegistry;

// A body moved by the physics world, made of the colliders on its object and on children
// that have no body of their own. Kinematic bodies follow their Transform and still touch
// triggers and push dynamic bodies; dynamic bodies write their pose back to the Transform.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    // A copy has the settings and velocity, not the registration with a world.
    Rigidbody(const Rigidbody& other);

    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // linear damping, 0..1 per second
    float angularDrag = 0.05f;  // angular damping, 0..1 per second
    bool useGravity = true;
    // Held still where it is (switched at the next physics step; see SetKinematic).
    bool isKinematic = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    Vec3 centerOfMass{};  // in the object's local space

    // Holds the body exactly where it is now (true) or hands it back to the simulation at rest,
    // with gravity and contacts as before (false). Takes effect at once.
    void SetKinematic(bool on);

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vec3 w);
    // A force in newtons applied over the next physics step.
    void AddForce(Vec3 force);
    // A force applied at a world point (also turns the body).
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint);
    // An instant change of momentum in newton-seconds.
    void AddImpulse(Vec3 impulse);
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // "" when the body's data is usable, else what is wrong with it.
    std::string Validate() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeRegistry& types);

private:
    friend class PhysicsWorld;
    friend class BodyRegistry;
    PhysicsWorld* world = nullptr;  // set while registered
    Vec3 cachedVelocity{}, cachedAngularVelocity{};
    Vec3 pendingForce{}, pendingTorque{}, pendingImpulse{};
};

}  // namespace hw
