#pragma once
// Internal to the physics layer (includes Bullet).
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsEntries.h"

namespace hw {

class Engine;
class SceneObject;

// The bodies of a physics world: each Rigidbody's Bullet body, built at the first step after
// it registered, kept in step with the component's settings, put where its Transform says
// before the simulation (kinematic bodies, and dynamic ones that game code moved) and
// written back after it.
class BodyRegistry {
public:
    BodyRegistry(Engine& engine, btDiscreteDynamicsWorld& world) : engine(engine), world(world) {}

    BodyEntry* Of(const Rigidbody* rb) const;
    bool Has(const Rigidbody* rb) const { return bodies.count(rb) != 0; }
    // The registered body of an object or of its nearest parent that has one.
    Rigidbody* FindFor(const SceneObject* object) const;
    // Parents before children, then in registration order.
    const std::vector<BodyEntry*>& Order() const { return order; }

    BodyEntry& Add(Rigidbody& rb);
    void Erase(BodyEntry& b);

    // Makes the Bullet body of a newly registered Rigidbody, where its Transform has it.
    void Build(BodyEntry& b);
    // Brings mass, damping, frozen axes and gravity in line with the component.
    void ApplySettings(BodyEntry& b);
    // Kinematic to dynamic or back, as the component now says.
    void SwitchType(BodyEntry& b);
    void AddToWorld(BodyEntry& b);
    void RemoveFromWorld(BodyEntry& b);

    // Before the simulation: settings, kinematic poses, moved bodies, forces.
    void Push();
    // After it: poses and velocities back to the components; falls below `worldFloor` reported.
    void Pull(float worldFloor);

private:
    btTransform BodyFrameFromObject(BodyEntry& b);
    void SetKinematicFlags(BodyEntry& b);
    void WriteBack(BodyEntry& b);
    void Sort();

    Engine& engine;
    btDiscreteDynamicsWorld& world;
    std::unordered_map<const Rigidbody*, std::unique_ptr<BodyEntry>> bodies;
    std::vector<BodyEntry*> order;
    uint64_t nextSerial = 1;
};

}  // namespace hw
