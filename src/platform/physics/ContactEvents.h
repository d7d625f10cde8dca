#pragma once
// Internal to the physics layer (includes Bullet).
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"
#include "platform/physics/NestedScratch.h"
#include "platform/physics/PhysicsEntries.h"

namespace hw {

class Component;

// The contact events of a physics world: collision enters found in the step's contact
// manifolds (with the speed of the impact from before the solver stopped the bodies), and
// the trigger enters and exits queued by the trigger tracker, delivered after the step to
// every component of the collider's object and of its body's object, in the order queued.
class ContactEvents {
public:
    enum Kind { TriggerEnter, TriggerExit, CollisionEnter };

    ContactEvents();

    // Both sides of a trigger enter or exit.
    void QueueTrigger(Kind kind, ColliderEntry& a, ColliderEntry& b);
    // Collision enters for solids that began touching in this step, in order of the pairs' ids.
    void FindCollisions(btCollisionDispatcher& dispatcher);
    // Delivers what was queued; what handlers queue meanwhile waits for the next step.
    void DeliverAll();
    // Exits for pairs of a collider that leaves the world, delivered at once on both sides,
    // while both objects still exist.
    void DeliverExitsNow(const std::vector<ColliderPair>& gone);
    // Forgets the solids touching `c`.
    void Forget(const ColliderEntry& c) { ErasePairsOf(touching, c, nullptr); }

private:
    struct Pending {
        Kind kind;
        Ref<Collider> self, other;
        Collision collision;
    };
    struct Fresh {
        uint64_t key;
        ColliderEntry* a;
        ColliderEntry* b;
        btManifoldPoint point;
        const btCollisionObject* oa;
        const btCollisionObject* ob;
        size_t found;  // order of finding, to keep the first point of each pair
    };

    void Deliver(Pending& e);

    std::vector<Pending> events, delivering;
    PairList touching;  // solids touching after the last step
    // Scratch reused every step.
    PairList nowPairs;
    std::vector<Fresh> fresh;
    // A copy of each target's components, as handlers may add or remove some, and the events
    // put aside while a leaving collider's exits go out at once: one buffer per level of
    // nesting (a handler that removes a collider has its exits delivered inside).
    NestedScratch<std::shared_ptr<Component>> componentScratch;
    NestedScratch<Pending> setAside, exitsNow;
};

}  // namespace hw
