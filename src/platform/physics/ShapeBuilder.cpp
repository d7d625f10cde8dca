/*
 * Turns registered colliders into Bullet shapes and collision objects, and joins the solid ones of
 * a body into that body's single shape. Add creates an entry, and Build then makes its shape and
 * sorts it by role: static scenery enters the world at once, a solid under a body joins the body's
 * list, and a trigger only keeps its own object. Build just marks the body's shape dirty, and
 * BuildBodyShape must follow to assemble it. Unbuild and Erase undo this, and must detach a shape
 * from its body before freeing it.
 */
#include "platform/physics/ShapeBuilder.h"

#include <string>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BodyRegistry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

ColliderEntry* ShapeBuilder::Of(const Collider* c) const {
    auto it = colliders.find(c);
    return it == colliders.end() ? nullptr : it->second.get();
}

// The map owns the entry, while the order list and Bullet user pointers refer to it by address,
// which stays put when the map grows. Ids only rise, so the list stays sorted by id. The collider
// must not be registered already.
ColliderEntry& ShapeBuilder::Add(Collider& c) {
    Changed();
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->id = nextId++;
    ColliderEntry& entry = *e;
    order.push_back(e.get());
    colliders.emplace(&c, std::move(e));
    return entry;
}

void ShapeBuilder::Erase(ColliderEntry& c) {
    Changed();
    Unbuild(c);
    order.erase(std::remove(order.begin(), order.end(), &c), order.end());
    // Last, because this frees the entry that c refers to.
    colliders.erase(c.collider);
}

// Takes a collider out of whatever it was built into (body compound, static object).
void ShapeBuilder::Unbuild(ColliderEntry& c) {
    Changed();
    if (c.body) {
        auto& s = c.body->solids;
        s.erase(std::remove(s.begin(), s.end(), &c), s.end());
        // Set before the rebuild because BuildBodyShape returns early when the Bullet body does
        // not exist yet; the flag then keeps the request.
        c.body->shapeDirty = true;
        BuildBodyShape(*c.body);  // the compound must not keep a shape that goes away
        c.body = nullptr;
    }
    // Only objects that entered the world have a broadphase handle; those of triggers and body
    // solids are skipped. The object goes before the shape it points to.
    if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
    c.object.reset();
    c.shape.reset();
    c.mesh.reset();
    c.carrier = nullptr;
    c.hasPose = false;
    c.stamp.Clear();
    c.bodyFrameKnown = false;
}

// An entry that is already built must pass through Unbuild first, or it would be listed twice
// among its body's solids.
void ShapeBuilder::Build(ColliderEntry& c) {
    Changed();
    c.dirty = false;
    Collider& col = *c.collider;
    SceneObject& obj = *col.gameObject();
    std::string problem = col.Validate();
    Rigidbody* rb = bodies.FindFor(&obj);
    if (problem.empty() && rb && col.StaticOnly() && !rb->isKinematic && !col.isTrigger)
        problem = "a triangle mesh cannot belong to a dynamic body (make the body kinematic)";
    WorldPose pose = PoseOf(obj);
    if (problem.empty() && !Finite(pose.position)) problem = "its position is not finite";
    if (!problem.empty()) {
        engine.log.Error("physics: " + std::string(col.ReflectedType() ? col.ReflectedType()->name : "Collider") +
                         " on '" + obj.Path() + "' is left out: " + problem);
        c.failed = true;
        return;
    }
    // Sizes need positive scales, but the centre below keeps the sign: with a scale of -2 and a
    // centre at 1, the shape is twice as large and sits at -2.
    Vec3 scale{std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)};
    c.shape.reset(col.CreateShape(scale));
    if (!c.shape) {
        c.failed = true;
        return;
    }
    btVector3 lo, hi;
    c.shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = hi - lo;
    c.minExtent = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
    btTransform placed =
        ToBt(pose.position + pose.rotation * Scale(col.center + col.ShapeOrigin(), pose.scale), pose.rotation);
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(placed);
    c.object->setFriction(col.friction);
    c.object->setRestitution(col.bounciness);
    c.object->setUserIndex(StaticTag);
    c.object->setUserPointer(&c);
    c.trigger = col.isTrigger;
    c.pose = c.prevPose = placed;
    c.shape->getAabb(placed, c.nowMin, c.nowMax);
    c.hasPose = true;
    c.stamp.Clear();
    c.carrier = rb ? bodies.Of(rb) : nullptr;
    if (rb && !col.isTrigger) {
        BodyEntry* b = bodies.Of(rb);
        c.body = b;
        b->solids.push_back(&c);
        // Sorted by id so that the compound's child order, and the collider that lends its
        // friction, do not depend on which one was rebuilt last.
        std::sort(b->solids.begin(), b->solids.end(),
                  [](const ColliderEntry* x, const ColliderEntry* y) { return x->id < y->id; });
        b->shapeDirty = true;
    } else if (rb) {
        c.body = nullptr;  // a trigger that rides along with the body
    } else if (!col.isTrigger) {
        c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // The mask clears the static bit, so scenery is never paired with other scenery.
        world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Asleep, as Bullet keeps its own static bodies: the world then leaves its bounding
        // box where it was put instead of refreshing it (and moving it between the
        // broadphase's trees) at every step.
        c.object->setActivationState(ISLAND_SLEEPING);
    }
}

// Gives the body the shape made of its solid colliders and puts it (back) in the world.
void ShapeBuilder::BuildBodyShape(BodyEntry& b) {
    if (!b.body) return;
    b.shapeDirty = false;
    bodies.RemoveFromWorld(b);
    btTransform frame = b.body->getWorldTransform();
    btTransform inv = frame.inverse();
    // Keeps the previous shape alive until the function returns, since the Bullet body points to
    // it until setCollisionShape below.
    std::unique_ptr<btCollisionShape> old = std::move(b.ownShape);
    btCollisionShape* use = nullptr;
    for (ColliderEntry* c : b.solids) {
        // Both poses are in world space: with an unrotated body at x = 10 and a collider at x =
        // 12, the local x is 2.
        c->local = inv * c->pose;
        c->bodyFrameKnown = false;
    }
    if (b.solids.size() == 1) {
        const btTransform& l = b.solids[0]->local;
        // A rotation quaternion and its negative mean the same turn, so w may be near 1 or -1. A
        // lone shape at the body's frame is used directly, without a compound.
        bool identity = l.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(l.getRotation().w()) - 1.0f) < 1e-6f;
        if (identity) {
            b.solids[0]->local.setIdentity();
            use = b.solids[0]->shape.get();
        }
    }
    if (!use && !b.solids.empty()) {
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        // The compound does not own its children; they stay with their entries, so it must be
        // rebuilt before one is freed.
        for (ColliderEntry* c : b.solids) compound->addChildShape(c->local, c->shape.get());
        use = compound.get();
        b.ownShape = std::move(compound);
    }
    if (!use) {
        // A Bullet body needs some shape even with no solids left; contact response is switched
        // off below to match.
        b.ownShape = std::make_unique<btEmptyShape>();
        use = b.ownShape.get();
    }
    b.body->setCollisionShape(use);
    if (!b.solids.empty()) {
        b.body->setFriction(b.solids[0]->collider->friction);
        b.body->setRestitution(b.solids[0]->collider->bounciness);
        // The thinnest solid decides: at 0.1 m, the motion threshold is 0.05 and the swept radius
        // 0.02.
        float ext = b.solids[0]->minExtent;
        for (ColliderEntry* c : b.solids) ext = std::min(ext, c->minExtent);
        // Small fast pieces (thrown cargo) must not tunnel through the road.
        b.body->setCcdMotionThreshold(ext * 0.5f);
        b.body->setCcdSweptSphereRadius(ext * 0.2f);
        b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    b.mass = -1;  // inertia follows the new shape
    bodies.ApplySettings(b);
    bodies.AddToWorld(b);
}

}  // namespace hw
