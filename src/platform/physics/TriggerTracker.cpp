#include "platform/physics/TriggerTracker.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactEvents.h"

namespace hw {

namespace {

// Most intermediate poses tried for one trigger pair in one step.
constexpr int MaxSweepSamples = 32;

// Exact overlap of two boxes by separating axes, for the trigger tests; most triggers and
// bodies are boxes, and this is far cheaper than a general contact query.
bool BoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb) {
    btVector3 ea = a.getHalfExtentsWithMargin(), eb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ma = ta.getBasis();
    const btMatrix3x3& mb = tb.getBasis();
    btVector3 d = tb.getOrigin() - ta.getOrigin();
    btVector3 t(d.dot(ma.getColumn(0)), d.dot(ma.getColumn(1)), d.dot(ma.getColumn(2)));  // in A's frame
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ma.getColumn(i).dot(mb.getColumn(j));
            ar[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ea[i] + eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > eb[j] + ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool SphereBoxOverlap(const btSphereShape& s, const btTransform& ts, const btBoxShape& b, const btTransform& tb) {
    btVector3 e = b.getHalfExtentsWithMargin();
    btVector3 p = tb.invXform(ts.getOrigin());
    btVector3 q(std::clamp(p.x(), -e.x(), e.x()), std::clamp(p.y(), -e.y(), e.y()), std::clamp(p.z(), -e.z(), e.z()));
    float r = s.getRadius();
    return (p - q).length2() <= r * r;
}

// Whether two convex primitives overlap, when both are of a kind handled here.
bool QuickOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb,
                  bool& handled) {
    handled = true;
    int ka = a->getShapeType(), kb = b->getShapeType();
    if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return BoxesOverlap(*static_cast<const btBoxShape*>(a), ta, *static_cast<const btBoxShape*>(b), tb);
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return SphereBoxOverlap(*static_cast<const btSphereShape*>(a), ta, *static_cast<const btBoxShape*>(b), tb);
    if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
        return SphereBoxOverlap(*static_cast<const btSphereShape*>(b), tb, *static_cast<const btBoxShape*>(a), ta);
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
        float r = static_cast<const btSphereShape*>(a)->getRadius() + static_cast<const btSphereShape*>(b)->getRadius();
        return (ta.getOrigin() - tb.getOrigin()).length2() <= r * r;
    }
    handled = false;
    return false;
}

struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 1e-4f) touched = true;
        return 0;
    }
};

}  // namespace

TriggerTracker::TriggerTracker(btCollisionWorld& world, ContactEvents& events) : world(world), events(events) {
    // Room for a level's triggers and the truck, its load and the traffic from the start.
    for (PairList* l : {&pairs, &nowPairs}) l->reserve(64);
    passes.reserve(16);
    for (auto* l : {&triggersNow, &movingNow, &watched}) l->reserve(64);
}

void TriggerTracker::UpdatePose(ColliderEntry& c) {
    c.prevPose = c.pose;
    // A zone standing where it stood, or a part of a body that did not move: nothing to
    // work out again.
    bool moved = true;
    if (c.body) {
        const btTransform& frame = c.body->body->getWorldTransform();
        moved = !c.hasPose || !c.bodyFrameKnown || !(frame == c.bodyFrame);
        c.bodyFrame = frame;
        c.bodyFrameKnown = true;
    } else {
        moved = c.stamp.Moved(*c.collider->gameObject(), c.collider->center + c.collider->ShapeOrigin()) || !c.hasPose;
    }
    c.moved = moved;
    if (!moved) {
        c.aabbMin = c.nowMin;
        c.aabbMax = c.nowMax;
        return;
    }
    if (c.body) {
        c.pose = c.bodyFrame * c.local;
    } else {
        // Triggers follow their object's Transform (written back for bodies just before).
        WorldPose p = PoseOf(*c.collider->gameObject());
        c.pose =
            ToBt(p.position + p.rotation * Scale(c.collider->center + c.collider->ShapeOrigin(), p.scale), p.rotation);
    }
    btVector3 lo, hi;
    c.shape->getAabb(c.pose, lo, hi);
    if (!c.hasPose) {
        c.prevPose = c.pose;
        c.nowMin = lo;
        c.nowMax = hi;
    }
    c.hasPose = true;
    c.aabbMin = lo;
    c.aabbMax = hi;
    c.aabbMin.setMin(c.nowMin);
    c.aabbMax.setMax(c.nowMax);
    c.nowMin = lo;
    c.nowMax = hi;
}

bool TriggerTracker::Touching(ColliderEntry& a, ColliderEntry& b, const btTransform& ta, const btTransform& tb) {
    bool handled = false;
    bool quick = QuickOverlap(a.shape.get(), ta, b.shape.get(), tb, handled);
    if (handled) return quick;
    a.object->setWorldTransform(ta);
    b.object->setWorldTransform(tb);
    TouchCallback cb;
    world.contactPairTest(a.object.get(), b.object.get(), cb);
    return cb.touched;
}

void TriggerTracker::TestPair(ColliderEntry& a, ColliderEntry& b, bool& now, bool& during) {
    now = during = false;
    if (a.aabbMin.x() > b.aabbMax.x() || a.aabbMax.x() < b.aabbMin.x() || a.aabbMin.y() > b.aabbMax.y() ||
        a.aabbMax.y() < b.aabbMin.y() || a.aabbMin.z() > b.aabbMax.z() || a.aabbMax.z() < b.aabbMin.z())
        return;
    now = Touching(a, b, a.pose, b.pose);
    if (now) return;
    // Fast passes: try poses in between, spaced so the two shapes cannot slip past each other.
    btVector3 rel = (a.pose.getOrigin() - a.prevPose.getOrigin()) - (b.pose.getOrigin() - b.prevPose.getOrigin());
    float spacing = 0.9f * (a.minExtent + b.minExtent);
    int n = std::min(MaxSweepSamples, static_cast<int>(std::ceil(rel.length() / spacing)));
    btQuaternion ra0 = a.prevPose.getRotation(), ra1 = a.pose.getRotation();
    btQuaternion rb0 = b.prevPose.getRotation(), rb1 = b.pose.getRotation();
    for (int i = 1; i < n && !during; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(n);
        btTransform ta(ra0.slerp(ra1, f), a.prevPose.getOrigin().lerp(a.pose.getOrigin(), f));
        btTransform tb(rb0.slerp(rb1, f), b.prevPose.getOrigin().lerp(b.pose.getOrigin(), f));
        during = Touching(a, b, ta, tb);
    }
    a.object->setWorldTransform(a.pose);
    b.object->setWorldTransform(b.pose);
}

void TriggerTracker::Update(const std::vector<ColliderEntry*>& colliders, uint64_t generation) {
    if (generation != watchedAt) {
        watchedAt = generation;
        watched.clear();
        for (ColliderEntry* c : colliders)
            if (c->shape && c->object && (c->carrier || c->trigger)) watched.push_back(c);
    }
    auto& triggers = triggersNow;
    auto& moving = movingNow;
    triggers.clear();
    moving.clear();
    ++updates;
    for (ColliderEntry* c : watched) {
        bool onBody = c->carrier != nullptr;
        if (!c->trigger && (!onBody || !c->collider->reachesTriggers)) continue;
        UpdatePose(*c);
        // One that was not tested last time (it just began to reach triggers) counts as
        // moved: what it touches is not known yet.
        if (c->testedAt + 1 != updates) c->moved = true;
        c->testedAt = updates;
        if (c->trigger) triggers.push_back(c);
        if (onBody) moving.push_back(c);
    }
    PairList& now = nowPairs;
    now.clear();
    passes.clear();
    // Sweep along the axis the moving colliders spread most: sorted by their low end,
    // each trigger only looks at the few that can reach it.
    int axis = 0;
    if (!moving.empty()) {
        btVector3 lo = moving[0]->aabbMin, hi = moving[0]->aabbMax;
        for (ColliderEntry* o : moving) {
            lo.setMin(o->aabbMin);
            hi.setMax(o->aabbMax);
        }
        axis = (hi - lo).x() >= (hi - lo).z() ? 0 : 2;
    }
    std::sort(moving.begin(), moving.end(), [axis](const ColliderEntry* x, const ColliderEntry* y) {
        return x->aabbMin[axis] != y->aabbMin[axis] ? x->aabbMin[axis] < y->aabbMin[axis] : x->id < y->id;
    });
    float widest = 0;
    for (ColliderEntry* o : moving) widest = std::max(widest, o->aabbMax[axis] - o->aabbMin[axis]);
    // Moving colliders include the triggers that ride bodies, so this also pairs
    // trigger with trigger.
    for (ColliderEntry* t : triggers) {
        float from = t->aabbMin[axis] - widest;
        auto first = std::lower_bound(moving.begin(), moving.end(), from,
                                      [axis](const ColliderEntry* o, float v) { return o->aabbMin[axis] < v; });
        for (auto it = first; it != moving.end() && (*it)->aabbMin[axis] <= t->aabbMax[axis]; ++it) {
            ColliderEntry* o = *it;
            if (t == o || o->aabbMax[axis] < t->aabbMin[axis]) continue;
            BodyEntry* rt = t->carrier;
            BodyEntry* ro = o->carrier;
            if (rt && rt == ro) continue;
            // Two triggers riding bodies meet from both sides: test them once.
            if (o->trigger && rt && ro && o->id < t->id) continue;
            ColliderPair p = t->id < o->id ? ColliderPair{t, o} : ColliderPair{o, t};
            uint64_t key = PairKey(t->id, o->id);
            if (!t->moved && !o->moved) {
                // Neither moved (a car standing in a zone): they touch as they touched.
                if (HasPair(pairs, key)) now.emplace_back(key, p);
                continue;
            }
            bool touching = false, during = false;
            TestPair(*t, *o, touching, during);
            if (!touching && !during) continue;
            if (touching)
                now.emplace_back(key, p);
            else if (!HasPair(pairs, key))
                passes.push_back(p);
        }
    }
    SortUnique(now);
    std::sort(passes.begin(), passes.end(), [](const ColliderPair& x, const ColliderPair& y) {
        return PairKey(x.a->id, x.b->id) < PairKey(y.a->id, y.b->id);
    });
    // Exits, enters and passes within one step, merged in key order.
    size_t i = 0, j = 0, k = 0;
    while (i < pairs.size() || j < now.size() || k < passes.size()) {
        uint64_t ki = i < pairs.size() ? pairs[i].first : UINT64_MAX;
        uint64_t kj = j < now.size() ? now[j].first : UINT64_MAX;
        uint64_t kk = k < passes.size() ? PairKey(passes[k].a->id, passes[k].b->id) : UINT64_MAX;
        uint64_t key = std::min({ki, kj, kk});
        if (key == kk) {
            events.QueueTrigger(ContactEvents::TriggerEnter, *passes[k].a, *passes[k].b);
            events.QueueTrigger(ContactEvents::TriggerExit, *passes[k].a, *passes[k].b);
            ++k;
            continue;
        }
        if (ki == kj) {
            ++i;
            ++j;
        } else if (key == ki) {
            events.QueueTrigger(ContactEvents::TriggerExit, *pairs[i].second.a, *pairs[i].second.b);
            ++i;
        } else {
            events.QueueTrigger(ContactEvents::TriggerEnter, *now[j].second.a, *now[j].second.b);
            ++j;
        }
    }
    pairs.swap(now);
}

}  // namespace hw
