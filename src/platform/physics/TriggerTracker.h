#pragma once
// Internal to the physics layer (includes Bullet).
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsEntries.h"

namespace hw {

class ContactEvents;

// Which triggers touch which colliders of bodies (and which triggers riding bodies touch
// each other) after each step, with the enters and exits that follows, in order of the pairs'
// ids. A trigger is tested only against the moving colliders that can reach it, along the
// axis they spread most; a pair of which neither moved keeps what it had; and a fast body
// that passes a thin trigger within one step is caught by poses in between.
class TriggerTracker {
public:
    TriggerTracker(btCollisionWorld& world, ContactEvents& events);

    // Brings the colliders' poses up to date and queues the step's enters and exits;
    // `generation` counts the changes to which colliders are built (ShapeBuilder::Generation).
    void Update(const std::vector<ColliderEntry*>& colliders, uint64_t generation);
    // Forgets every pair that involves `c`, adding those that touched to `gone`.
    void Forget(const ColliderEntry& c, std::vector<ColliderPair>& gone) { ErasePairsOf(pairs, c, &gone); }

private:
    void UpdatePose(ColliderEntry& c);
    bool Touching(ColliderEntry& a, ColliderEntry& b, const btTransform& ta, const btTransform& tb);
    // Whether the pair touched at the end of the step, and whether it touched at any moment of it.
    void TestPair(ColliderEntry& a, ColliderEntry& b, bool& now, bool& during);

    btCollisionWorld& world;  // for contact tests of shapes the quick tests do not know
    ContactEvents& events;
    PairList pairs;  // touching after the last step
    // Scratch reused every step, so a step allocates nothing once warmed up.
    PairList nowPairs;
    std::vector<ColliderPair> passes;
    std::vector<ColliderEntry*> triggersNow, movingNow;
    // The built triggers and the built colliders of bodies, as they stood at `watchedAt`: the
    // only ones the tests can concern (a level's static scenery is most of its colliders).
    std::vector<ColliderEntry*> watched;
    uint64_t watchedAt = UINT64_MAX;
    uint64_t updates = 0;  // Update calls so far
};

}  // namespace hw
