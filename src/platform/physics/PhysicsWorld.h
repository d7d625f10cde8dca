#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace hw {

class Collider;
class Rigidbody;
class SceneObject;
class FixedStepper;
class PhysicsBaseline;

// What a ray met.
struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
};

// The rigid-body world over Bullet, installed with engine.SetPhysics. Each fixed step:
// fixed-step work (autopilot, vehicles, path followers), kinematic bodies pushed from their
// Transform, the simulation, dynamic bodies written back, then trigger enter/exit and
// collision enter in order of the colliders' ids.
//
// Contact events go to every component of the collider's own object and, when the collider
// sits on a child of its body, also to the components of the body's object, enabled or not.
// Triggers see colliders of bodies (dynamic or kinematic) and other triggers when one of
// the two belongs to a body; static scenery never reaches a trigger. A trigger on a body
// does not see that body's own colliders.
class PhysicsWorld : public PhysicsSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world installed in the engine, or nullptr.
    static PhysicsWorld* Of(const Engine& engine);

    void Step(float dt) override;

    // Bodies below this height are reported once in the log and then left alone.
    float worldFloor = -100.0f;
    void SetGravity(Vec3 g);
    Vec3 Gravity() const;

    // First solid (non-trigger) collider hit by a ray from `origin` along `direction`; with
    // `passing`, the ray goes through the colliders of that object and everything below it
    // (a truck looking past its own cab and load).
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
                 const SceneObject* passing = nullptr) const;

    // First static solid collider (scenery: the ground, roads, walls, props without a body)
    // hit by a ray. Bodies, whatever they are (trucks, loads, traffic), are passed through
    // without being tested, so this is much cheaper than Raycast among bodies.
    bool RaycastScenery(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr) const;

    // A hash of every body's pose and velocity, to compare two runs bit for bit.
    uint64_t StateHash() const;
    int64_t StepCount() const;
    int BodyCount() const;

    // A bare Bullet copy of what is in this world now, for measuring what the layer costs;
    // its kinematic bodies shuttle at their present velocity over `moverSpan` metres.
    std::unique_ptr<PhysicsBaseline> MakeBaseline(float moverSpan = 200.0f) const;

    // --- Used by the physics components ---
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddStepper(FixedStepper& stepper);
    void RemoveStepper(FixedStepper& stepper);
    // Switches between kinematic and dynamic now (see Rigidbody::SetKinematic).
    void ApplyBodyType(Rigidbody& body);
    void SetVelocity(Rigidbody& body, Vec3 v, bool angular);
    bool IsSleeping(const Rigidbody& body) const;
    void SetSleeping(Rigidbody& body, bool sleep);
    // The registered body a collider belongs to (its object's or the nearest parent's).
    Rigidbody* FindBodyFor(const Collider& collider) const;

    // Bullet objects for the vehicle; nullptr until the body is built at the next step.
    btDiscreteDynamicsWorld* BulletWorld();
    btRigidBody* BulletBody(const Rigidbody& body);
    // The body frame sits at the centre of mass: object origin in body space.
    Vec3 BodyOriginOffset(const Rigidbody& body) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace hw
