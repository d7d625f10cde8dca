/*
 * Compares the solid pairs touching in this step with those of the last one, queues an entry for
 * each side of a new pair, and hands queued entries to components on delivery. Trigger and
 * collision entries share one queue. Their colliders are looked up again on delivery, as handlers
 * may destroy things in between. Handlers may also queue more, so the list being walked is kept
 * apart from the queue.
 */
#include "platform/physics/ContactEvents.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

namespace {

// A manifold point this close counts as a new touch; an existing touch lasts while the
// manifold keeps any point (Bullet drops them past its breaking threshold).
constexpr float TouchDistance = 0.001f;

}  // namespace

ContactEvents::ContactEvents() {
    // Room for a busy step from the start: a truck with its load in a zone beside traffic.
    events.reserve(64);
    delivering.reserve(64);
    touching.reserve(64);
    nowPairs.reserve(64);
    fresh.reserve(32);
    componentScratch.Reserve(16);
    setAside.Reserve(64);
    exitsNow.Reserve(64);
}

void ContactEvents::QueueTrigger(Kind kind, ColliderEntry& a, ColliderEntry& b) {
    events.push_back(Pending{kind, a.collider, b.collider, {}});
    events.push_back(Pending{kind, b.collider, a.collider, {}});
}

void ContactEvents::FindCollisions(btCollisionDispatcher& dispatcher) {
    PairList& now = nowPairs;
    now.clear();
    fresh.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < points; ++k) {
            btManifoldPoint& pt = m->getContactPoint(k);
            ColliderEntry* a = EntryFor(o0, pt.m_index0);
            ColliderEntry* b = EntryFor(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            uint64_t key = PairKey(a->id, b->id);
            bool known = HasPair(touching, key);
            // A new pair needs a point within 0.001, a known one stays with any point. A pair
            // first seen at 0.02 is ignored, enters at 0.0005, and at 0.01 in a later step still
            // counts as touching, so jitter causes no second enter.
            if (!known && pt.getDistance() > TouchDistance) continue;
            now.emplace_back(key, a->id < b->id ? ColliderPair{a, b} : ColliderPair{b, a});
            // `touching` is not updated until the end, so every close point of a new pair lands
            // here; the duplicates go below.
            if (!known) fresh.push_back(Fresh{key, a, b, pt, o0, o1, fresh.size()});
        }
    }
    SortUnique(now);
    // The first point found for each new pair, in key order.
    std::sort(fresh.begin(), fresh.end(),
              [](const Fresh& x, const Fresh& y) { return x.key != y.key ? x.key < y.key : x.found < y.found; });
    // std::unique keeps the first of equal neighbours, which the sort made the earliest found.
    fresh.erase(std::unique(fresh.begin(), fresh.end(), [](const Fresh& x, const Fresh& y) { return x.key == y.key; }),
                fresh.end());
    for (const Fresh& f : fresh) {
        // Velocities from before the solver stopped the bodies: the speed of the impact.
        auto velocityAt = [](const btCollisionObject* o, const btVector3& p) {
            // Objects not tagged as bodies count as standing still.
            if (o->getUserIndex() != BodyTag) return btVector3(0, 0, 0);
            auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
            // Velocity of the contact point itself: the spin contributes through the arm from the
            // centre of mass.
            return b->preLinear + b->preAngular.cross(p - b->body->getCenterOfMassPosition());
        };
        btVector3 pa = f.point.getPositionWorldOnA(), pb = f.point.getPositionWorldOnB();
        btVector3 va = velocityAt(f.oa, pa), vb = velocityAt(f.ob, pb);
        btVector3 nB = f.point.m_normalWorldOnB;  // points from B towards A
        Pending ea{CollisionEnter, f.a->collider, f.b->collider, {}};
        // If A moves at 10 along x into a still B, A is told -10 and B is told +10.
        ea.collision.relativeVelocity = FromBt(vb - va);
        ea.collision.point = FromBt(pa);
        ea.collision.normal = FromBt(nB);
        Pending eb{CollisionEnter, f.b->collider, f.a->collider, {}};
        eb.collision.relativeVelocity = FromBt(va - vb);
        eb.collision.point = FromBt(pb);
        eb.collision.normal = FromBt(-nB);
        // Order by the lower id first within the pair.
        if (f.a->id < f.b->id) {
            events.push_back(ea);
            events.push_back(eb);
        } else {
            events.push_back(eb);
            events.push_back(ea);
        }
    }
    // Pairs without a contact in this step drop out here, so they get a new enter if they meet
    // again.
    touching.swap(now);
}

void ContactEvents::Deliver(Pending& e) {
    Collider* self = e.self.Get();
    Collider* other = e.other.Get();
    if (!self || !other) return;
    SceneObject* own = self->gameObject();
    SceneObject* bodyObject = nullptr;
    if (Rigidbody* rb = self->attachedRigidbody()) bodyObject = rb->gameObject();
    // When the collider sits on the body's own object, the second target is null, so its
    // components are told once.
    SceneObject* targets[2] = {own, bodyObject != own ? bodyObject : nullptr};
    if (e.kind == CollisionEnter) {
        e.collision.collider = other;
        e.collision.gameObject = other->gameObject();
        e.collision.rigidbody = other->attachedRigidbody();
    }
    NestedScratch<std::shared_ptr<Component>>::Lease comps(componentScratch);
    for (SceneObject* t : targets) {
        if (!t) continue;
        comps->assign(t->Components().begin(), t->Components().end());
        for (auto& c : *comps) {
            // An earlier handler in this loop may have destroyed this component or the other
            // collider.
            if (c->IsDestroyed() || !e.other.Get()) continue;
            switch (e.kind) {
                case TriggerEnter:
                    c->OnTriggerEnter(*other);
                    break;
                case TriggerExit:
                    c->OnTriggerExit(*other);
                    break;
                case CollisionEnter:
                    c->OnCollisionEnter(e.collision);
                    break;
            }
        }
    }
}

void ContactEvents::DeliverAll() {
    delivering.clear();
    // Swapped out first, so a handler that queues an event cannot invalidate the loop below.
    delivering.swap(events);
    for (auto& e : delivering) Deliver(e);
    delivering.clear();
}

void ContactEvents::DeliverExitsNow(const std::vector<ColliderPair>& gone) {
    NestedScratch<Pending>::Lease saved(setAside), run(exitsNow);
    // Earlier events step aside so that the queue takes only these exits; they return before
    // delivery, and what handlers queue then lands behind them.
    saved->swap(events);
    for (const auto& p : gone) QueueTrigger(TriggerExit, *p.a, *p.b);
    run->swap(events);
    events.swap(*saved);
    for (auto& e : *run) Deliver(e);
}

}  // namespace hw
