#pragma once
// Internal to the physics layer (includes Bullet).
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsEntries.h"

namespace hw {

class BodyRegistry;
class Engine;

// The colliders of a physics world and the Bullet shapes built from them: a static solid
// becomes an object of the world, a solid under a body a part of that body's shape, and a
// trigger a probe kept outside the world for the trigger tests. Bad data is reported once
// and leaves the collider out.
class ShapeBuilder {
public:
    ShapeBuilder(Engine& engine, btDiscreteDynamicsWorld& world, BodyRegistry& bodies)
        : engine(engine), world(world), bodies(bodies) {}

    ColliderEntry* Of(const Collider* c) const;
    bool Has(const Collider* c) const { return colliders.count(c) != 0; }
    // In order of their ids, which is the order of registration.
    const std::vector<ColliderEntry*>& Order() const { return order; }

    ColliderEntry& Add(Collider& c);
    // Takes the collider out of the world and forgets it.
    void Erase(ColliderEntry& c);

    // Builds the collider's shape where its object stands now.
    void Build(ColliderEntry& c);
    // Takes a collider out of whatever it was built into (body compound, static object).
    void Unbuild(ColliderEntry& c);
    // Gives the body the shape made of its solid colliders and puts it (back) in the world.
    void BuildBodyShape(BodyEntry& b);

    // Goes up whenever a collider is added, built, unbuilt or erased (or, through Changed,
    // loses its body): a list of some of the colliders made at one count holds at that count.
    uint64_t Generation() const { return generation; }
    void Changed() { ++generation; }

private:
    Engine& engine;
    btDiscreteDynamicsWorld& world;
    BodyRegistry& bodies;
    std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
    std::vector<ColliderEntry*> order;
    uint64_t nextId = 1;
    uint64_t generation = 0;
};

}  // namespace hw
