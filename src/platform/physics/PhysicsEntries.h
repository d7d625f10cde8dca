#pragma once
// Internal to the physics layer (includes Bullet): what the world keeps for each registered
// body and collider, shared by the parts of PhysicsWorld.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/physics/PoseStamp.h"

namespace hw {

class Collider;
class Rigidbody;
struct BodyEntry;

// Collision object user index: what the user pointer points at.
constexpr int BodyTag = 1;
constexpr int StaticTag = 2;

// How far ahead, in its own half sizes, the broadphase stretches a moving object's box along
// its motion when the box must grow: a truck or a car at speed then leaves its box every few
// steps instead of at every step, and each time it does the broadphase looks for new pairs.
constexpr float BroadphasePrediction = 1.0f;

inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct ColliderEntry {
    Collider* collider = nullptr;
    uint64_t id = 0;
    bool dirty = true;             // to (re)build at the next step
    bool failed = false;           // bad data, reported; stays out of the world until re-enabled
    BodyEntry* body = nullptr;     // the body whose compound holds this solid collider
    BodyEntry* carrier = nullptr;  // the body it moves with (solids and triggers alike)
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    // Static solids live in the Bullet world; triggers and body colliders keep a probe
    // outside it for the trigger tests.
    std::unique_ptr<btCollisionObject> object;
    btTransform local = btTransform::getIdentity();  // shape in body space (attached colliders)
    btTransform pose = btTransform::getIdentity(), prevPose = btTransform::getIdentity();
    btVector3 aabbMin, aabbMax;  // swept over the last step
    btVector3 nowMin, nowMax;    // at the end of the last step
    // Triggers: the object and its parents as they stood when `pose` was worked out.
    PoseStamp stamp;
    // Solids of a body: the body's frame when `pose` was worked out (none while false).
    btTransform bodyFrame = btTransform::getIdentity();
    bool bodyFrameKnown = false;
    float minExtent = 0;
    bool trigger = false;  // built as a trigger (the collider's isTrigger when it was built)
    bool hasPose = false;
    // Trigger tests: whether `pose` changed in the last update, and the update (counted by
    // the tracker) in which the collider was last among those tested.
    bool moved = true;
    uint64_t testedAt = 0;
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    uint64_t serial = 0;
    int depth = 0;
    bool built = false;
    bool shapeDirty = true;
    bool inWorld = false;
    bool kinematic = false;  // as applied to Bullet
    bool fellReported = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> ownShape;         // compound or empty shape
    std::vector<ColliderEntry*> solids;                 // compound children in order
    btVector3 comOffset{0, 0, 0};                       // centre of mass in object space (scaled)
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // velocities going into the step (impacts)
    // The object's local transform as last written from the simulation: anything else
    // there means game code moved the body.
    Vec3 writtenPosition{NAN, NAN, NAN};
    Quat writtenRotation;
    // Kinematic bodies: the object and its parents as they stood when the body was last put
    // where its Transform says.
    PoseStamp stamp;
    // Settings as applied, to notice changes made through plain field writes.
    float mass = 0, drag = -1, angularDrag = -1;
    bool useGravity = true;
    bool freeze[3] = {false, false, false};
};

// The collider a Bullet object (and, for a body of several colliders, the compound's child)
// stands for, or nullptr.
inline ColliderEntry* EntryFor(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == StaticTag) return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() != BodyTag) return nullptr;
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (b->solids.size() == 1 || childIndex < 0 || childIndex >= static_cast<int>(b->solids.size()))
        return b->solids.size() == 1 ? b->solids[0] : nullptr;
    return b->solids[static_cast<size_t>(childIndex)];
}

// Two colliders that touch, the lower id first.
struct ColliderPair {
    ColliderEntry* a;
    ColliderEntry* b;
};

inline uint64_t PairKey(uint64_t a, uint64_t b) { return a < b ? (a << 32) | b : (b << 32) | a; }

// Pairs as a list sorted by key.
using PairList = std::vector<std::pair<uint64_t, ColliderPair>>;

inline bool HasPair(const PairList& l, uint64_t key) {
    auto it = std::lower_bound(l.begin(), l.end(), key, [](const auto& e, uint64_t k) { return e.first < k; });
    return it != l.end() && it->first == key;
}

inline void SortUnique(PairList& l) {
    std::sort(l.begin(), l.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    l.erase(std::unique(l.begin(), l.end(), [](const auto& x, const auto& y) { return x.first == y.first; }), l.end());
}

// Takes out every pair that involves `c`, adding it to `gone` when given.
inline void ErasePairsOf(PairList& l, const ColliderEntry& c, std::vector<ColliderPair>* gone) {
    auto involves = [&](const auto& e) { return e.second.a == &c || e.second.b == &c; };
    if (gone)
        for (const auto& e : l)
            if (involves(e)) gone->push_back(e.second);
    l.erase(std::remove_if(l.begin(), l.end(), involves), l.end());
}

}  // namespace hw
