#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/BaselineWorld.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/FixedStepper.h"
#include "platform/physics/PhysicsBaseline.h"
#include "platform/physics/PoseStamp.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace hw {

namespace {

// Collision object user index: what the user pointer points at.
constexpr int BodyTag = 1;
constexpr int StaticTag = 2;

// A manifold point this close counts as a new touch; an existing touch lasts while the
// manifold keeps any point (Bullet drops them past its breaking threshold).
constexpr float TouchDistance = 0.001f;
// Most intermediate poses tried for one trigger pair in one step.
constexpr int MaxSweepSamples = 32;

uint64_t PairKey(uint64_t a, uint64_t b) { return a < b ? (a << 32) | b : (b << 32) | a; }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Exact overlap of two boxes by separating axes, for the trigger tests; most triggers and
// bodies are boxes, and this is far cheaper than a general contact query.
bool BoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb) {
    btVector3 ea = a.getHalfExtentsWithMargin(), eb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ma = ta.getBasis();
    const btMatrix3x3& mb = tb.getBasis();
    btVector3 d = tb.getOrigin() - ta.getOrigin();
    btVector3 t(d.dot(ma.getColumn(0)), d.dot(ma.getColumn(1)), d.dot(ma.getColumn(2)));   // in A's frame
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

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    uint64_t id = 0;
    bool dirty = true;    // to (re)build at the next step
    bool failed = false;  // bad data, reported; stays out of the world until re-enabled
    BodyEntry* body = nullptr;      // the body whose compound holds this solid collider
    BodyEntry* carrier = nullptr;   // the body it moves with (solids and triggers alike)
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    // Static solids live in the Bullet world; triggers and body colliders keep a probe
    // outside it for the trigger tests.
    std::unique_ptr<btCollisionObject> object;
    btTransform local = btTransform::getIdentity();   // shape in body space (attached colliders)
    btTransform pose = btTransform::getIdentity(), prevPose = btTransform::getIdentity();
    btVector3 aabbMin, aabbMax;   // swept over the last step
    btVector3 nowMin, nowMax;     // at the end of the last step
    // Triggers: the object and its parents as they stood when `pose` was worked out.
    PoseStamp stamp;
    // Solids of a body: the body's frame when `pose` was worked out (none while false).
    btTransform bodyFrame = btTransform::getIdentity();
    bool bodyFrameKnown = false;
    float minExtent = 0;
    bool hasPose = false;
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    uint64_t serial = 0;
    int depth = 0;
    bool built = false;
    bool shapeDirty = true;
    bool inWorld = false;
    bool kinematic = false;   // as applied to Bullet
    bool fellReported = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> ownShape;   // compound or empty shape
    std::vector<ColliderEntry*> solids;           // compound children in order
    btVector3 comOffset{0, 0, 0};                 // centre of mass in object space (scaled)
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};   // velocities going into the step (impacts)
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

struct PendingEvent {
    enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    Ref<Collider> self, other;
    Collision collision;
};

struct PhysicsWorld::Impl {
    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    uint64_t nextColliderId = 1;
    uint64_t nextBodySerial = 1;
    uint64_t nextStepperSerial = 1;
    int64_t steps = 0;
    bool adopted = false;
    bool structureDirty = false;

    std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
    std::vector<ColliderEntry*> colliderOrder;   // by id
    std::unordered_map<const Rigidbody*, std::unique_ptr<BodyEntry>> bodies;
    std::vector<BodyEntry*> bodyOrder;           // parents before children, then by serial
    // Fixed-step work in StepOrder, ties in registration order. While the list is being
    // walked (stepperWalks > 0), a removed stepper leaves a hole (nullptr) that is swept up
    // afterwards, and one added waits in `addedSteppers` until the walk is over, so it is
    // first called at the next step.
    struct StepperSlot {
        FixedStepper* stepper;
        int order;
        uint64_t serial;
    };
    std::vector<StepperSlot> steppers, addedSteppers;
    int stepperWalks = 0;
    bool stepperHoles = false;

    void InsertStepper(const StepperSlot& slot) {
        // Serials only grow, so a new slot goes after every slot of its order.
        auto at = std::upper_bound(steppers.begin(), steppers.end(), slot.order,
                                   [](int order, const StepperSlot& x) { return order < x.order; });
        steppers.insert(at, slot);
    }

    // Calls `fn` on each stepper registered when the walk began and still registered.
    template <class Fn>
    void ForEachStepper(Fn&& fn) {
        ++stepperWalks;
        for (size_t i = 0, n = steppers.size(); i < n; ++i)
            if (FixedStepper* s = steppers[i].stepper) fn(*s);
        if (--stepperWalks == 0) SettleSteppers();
    }

    void SettleSteppers() {
        if (stepperHoles) {
            steppers.erase(std::remove_if(steppers.begin(), steppers.end(), [](const StepperSlot& x) { return !x.stepper; }),
                           steppers.end());
            stepperHoles = false;
        }
        for (const StepperSlot& s : addedSteppers) InsertStepper(s);
        addedSteppers.clear();
    }

    bool HasStepper(const FixedStepper* s) const {
        for (const auto& x : steppers)
            if (x.stepper == s) return true;
        for (const auto& x : addedSteppers)
            if (x.stepper == s) return true;
        return false;
    }

    struct TriggerPair {
        ColliderEntry* a;
        ColliderEntry* b;
    };
    // Pairs as lists sorted by key: touching triggers, and solids touching after the last step.
    using PairList = std::vector<std::pair<uint64_t, TriggerPair>>;
    PairList triggerPairs, touchingSolids;
    // Scratch reused every step, so a step allocates nothing once warmed up.
    PairList nowPairs;
    std::vector<TriggerPair> passes;
    std::vector<ColliderEntry*> triggersNow, movingNow;

    static bool Has(const PairList& l, uint64_t key) {
        auto it = std::lower_bound(l.begin(), l.end(), key, [](const auto& e, uint64_t k) { return e.first < k; });
        return it != l.end() && it->first == key;
    }
    static void SortUnique(PairList& l) {
        std::sort(l.begin(), l.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        l.erase(std::unique(l.begin(), l.end(), [](const auto& x, const auto& y) { return x.first == y.first; }), l.end());
    }
    std::vector<PendingEvent> events;

    explicit Impl(Engine& e) : engine(e) { world.setGravity(btVector3(0, -9.81f, 0)); }

    ~Impl() {
        // Vehicles built on our bodies let go of them while the world still stands.
        for (auto* b : bodyOrder) ForEachStepper([&](FixedStepper& s) { s.OnBodyRemoved(*b->rb); });
        for (auto* b : bodyOrder) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            b->rb->world = nullptr;
        }
        for (auto* c : colliderOrder) {
            if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
            c->collider->serial = 0;
        }
    }

    // --- Structure ---

    BodyEntry* BodyOf(const Rigidbody* rb) const {
        auto it = bodies.find(rb);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    Rigidbody* FindBody(const SceneObject* o) const {
        for (; o; o = o->parent())
            for (const auto& comp : o->Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && bodies.count(rb)) return rb;
        return nullptr;
    }

    void SortBodies() {
        std::sort(bodyOrder.begin(), bodyOrder.end(), [](const BodyEntry* a, const BodyEntry* b) {
            return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
        });
    }

    void RemoveFromWorld(BodyEntry& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void AddToWorld(BodyEntry& b) {
        if (b.inWorld || !b.body) return;
        world.addRigidBody(b.body.get());
        b.inWorld = true;
    }

    // Takes a collider out of whatever it was built into (body compound, static object).
    void Unbuild(ColliderEntry& c) {
        if (c.body) {
            auto& s = c.body->solids;
            s.erase(std::remove(s.begin(), s.end(), &c), s.end());
            c.body->shapeDirty = true;
            RebuildShape(*c.body);   // the compound must not keep a shape that goes away
            c.body = nullptr;
        }
        if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
        c.object.reset();
        c.shape.reset();
        c.mesh.reset();
        c.carrier = nullptr;
        c.hasPose = false;
        c.stamp.Clear();
        c.bodyFrameKnown = false;
    }

    void BuildCollider(ColliderEntry& c) {
        c.dirty = false;
        Collider& col = *c.collider;
        SceneObject& obj = *col.gameObject();
        std::string problem = col.Validate();
        Rigidbody* rb = FindBody(&obj);
        if (problem.empty() && rb && col.StaticOnly() && !rb->isKinematic && !col.isTrigger)
            problem = "a triangle mesh cannot belong to a dynamic body (make the body kinematic)";
        WorldPose pose = PoseOf(obj);
        if (problem.empty() && !Finite(pose.position)) problem = "its position is not finite";
        if (!problem.empty()) {
            engine.log.Error("physics: " + std::string(col.ReflectedType() ? col.ReflectedType()->name : "Collider") + " on '" +
                             obj.Path() + "' is left out: " + problem);
            c.failed = true;
            return;
        }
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
        btTransform placed = ToBt(pose.position + pose.rotation * Scale(col.center, pose.scale), pose.rotation);
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setWorldTransform(placed);
        c.object->setFriction(col.friction);
        c.object->setRestitution(col.bounciness);
        c.object->setUserIndex(StaticTag);
        c.object->setUserPointer(&c);
        c.pose = c.prevPose = placed;
        c.shape->getAabb(placed, c.nowMin, c.nowMax);
        c.hasPose = true;
        c.stamp.Clear();
        c.carrier = rb ? BodyOf(rb) : nullptr;
        if (rb && !col.isTrigger) {
            BodyEntry* b = BodyOf(rb);
            c.body = b;
            b->solids.push_back(&c);
            std::sort(b->solids.begin(), b->solids.end(),
                      [](const ColliderEntry* x, const ColliderEntry* y) { return x->id < y->id; });
            b->shapeDirty = true;
        } else if (rb) {
            c.body = nullptr;   // a trigger that rides along with the body
        } else if (!col.isTrigger) {
            c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
    }

    // The pose of the body frame (centre of mass) from the object's Transform.
    btTransform BodyFrameFromObject(BodyEntry& b) {
        WorldPose p = PoseOf(*b.rb->gameObject());
        btTransform t = ToBt(p.position, p.rotation);
        t.setOrigin(t * b.comOffset);
        return t;
    }

    void ApplySettings(BodyEntry& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        float mass = rb.mass;
        if (!(mass > 0) || !std::isfinite(mass)) mass = 1.0f;   // reported by BuildBody
        // Kinematic bodies are infinitely heavy to the solver: pushed, never pushed back.
        if (b.kinematic) mass = 0;
        if (mass != b.mass) {
            btVector3 inertia(0, 0, 0);
            btCollisionShape* shape = body.getCollisionShape();
            if (mass == 0) inertia.setZero();
            else if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) inertia = btVector3(1, 1, 1) * (0.1f * mass);
            else shape->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            b.mass = mass;
        }
        if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
            body.setDamping(Mathf::Clamp01(rb.drag), Mathf::Clamp01(rb.angularDrag));
            b.drag = rb.drag;
            b.angularDrag = rb.angularDrag;
        }
        if (rb.freezeRotationX != b.freeze[0] || rb.freezeRotationY != b.freeze[1] ||
            rb.freezeRotationZ != b.freeze[2]) {
            body.setAngularFactor(btVector3(rb.freezeRotationX ? 0.f : 1.f, rb.freezeRotationY ? 0.f : 1.f,
                                            rb.freezeRotationZ ? 0.f : 1.f));
            b.freeze[0] = rb.freezeRotationX;
            b.freeze[1] = rb.freezeRotationY;
            b.freeze[2] = rb.freezeRotationZ;
        }
        if (rb.useGravity != b.useGravity) {
            b.useGravity = rb.useGravity;
            if (rb.useGravity) {
                body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(world.getGravity());
            } else {
                body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(btVector3(0, 0, 0));
            }
            body.activate(true);
        }
    }

    void BuildBody(BodyEntry& b) {
        Rigidbody& rb = *b.rb;
        b.built = true;
        std::string problem = rb.Validate();
        if (!problem.empty())
            engine.log.Error("physics: Rigidbody on '" + rb.gameObject()->Path() + "': " + problem +
                             "; using a mass of 1 kg");
        int depth = 0;
        for (SceneObject* o = rb.gameObject()->parent(); o; o = o->parent()) ++depth;
        b.depth = depth;
        WorldPose p = PoseOf(*rb.gameObject());
        Vec3 com = Finite(rb.centerOfMass) ? rb.centerOfMass : Vec3{};
        b.comOffset = ToBt(Scale(com, p.scale));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
        b.ownShape = std::make_unique<btEmptyShape>();
        info.m_collisionShape = b.ownShape.get();
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(BodyTag);
        b.body->setUserPointer(&b);
        b.body->setWorldTransform(BodyFrameFromObject(b));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        b.stamp.Clear();
        b.mass = -1;
        b.drag = b.angularDrag = -1;
        b.useGravity = true;
        b.kinematic = rb.isKinematic;
        SetKinematicFlags(b);
        b.body->setLinearVelocity(ToBt(rb.cachedVelocity));
        b.body->setAngularVelocity(ToBt(rb.cachedAngularVelocity));
        b.writtenPosition = rb.gameObject()->transform().localPosition;
        b.writtenRotation = rb.gameObject()->transform().localRotation;
        b.shapeDirty = true;
        SortBodies();
    }

    void SetKinematicFlags(BodyEntry& b) {
        btRigidBody& body = *b.body;
        b.mass = -1;
        ApplySettings(b);   // mass 0 while kinematic
        if (b.kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
    }

    // Gives the body the shape made of its solid colliders and puts it (back) in the world.
    void RebuildShape(BodyEntry& b) {
        if (!b.body) return;
        b.shapeDirty = false;
        RemoveFromWorld(b);
        btTransform frame = b.body->getWorldTransform();
        btTransform inv = frame.inverse();
        std::unique_ptr<btCollisionShape> old = std::move(b.ownShape);
        btCollisionShape* use = nullptr;
        for (ColliderEntry* c : b.solids) {
            c->local = inv * c->pose;
            c->bodyFrameKnown = false;
        }
        if (b.solids.size() == 1) {
            const btTransform& l = b.solids[0]->local;
            bool identity = l.getOrigin().length2() < 1e-10f &&
                            std::fabs(std::fabs(l.getRotation().w()) - 1.0f) < 1e-6f;
            if (identity) {
                b.solids[0]->local.setIdentity();
                use = b.solids[0]->shape.get();
            }
        }
        if (!use && !b.solids.empty()) {
            auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
            for (ColliderEntry* c : b.solids) compound->addChildShape(c->local, c->shape.get());
            use = compound.get();
            b.ownShape = std::move(compound);
        }
        if (!use) {
            b.ownShape = std::make_unique<btEmptyShape>();
            use = b.ownShape.get();
        }
        b.body->setCollisionShape(use);
        if (!b.solids.empty()) {
            b.body->setFriction(b.solids[0]->collider->friction);
            b.body->setRestitution(b.solids[0]->collider->bounciness);
            float ext = b.solids[0]->minExtent;
            for (ColliderEntry* c : b.solids) ext = std::min(ext, c->minExtent);
            // Small fast pieces (thrown cargo) must not tunnel through the road.
            b.body->setCcdMotionThreshold(ext * 0.5f);
            b.body->setCcdSweptSphereRadius(ext * 0.2f);
            b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
        } else {
            b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        b.mass = -1;   // inertia follows the new shape
        ApplySettings(b);
        AddToWorld(b);
    }

    void Reconcile() {
        if (!structureDirty) return;
        structureDirty = false;
        for (BodyEntry* b : std::vector<BodyEntry*>(bodyOrder))
            if (!b->built) BuildBody(*b);
        for (ColliderEntry* c : std::vector<ColliderEntry*>(colliderOrder)) {
            if (!c->dirty || c->failed) continue;
            if (c->shape) Unbuild(*c);
            BuildCollider(*c);
        }
        for (BodyEntry* b : bodyOrder)
            if (b->shapeDirty) RebuildShape(*b);
    }

    void Adopt() {
        adopted = true;
        PhysicsWorld* self = PhysicsWorld::Of(engine);
        if (!self) return;
        engine.VisitAll([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& comp : o.Components()) {
                if (!comp->enabled()) continue;
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && !bodies.count(rb)) self->AddBody(*rb);
            }
        });
        engine.VisitAll([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& comp : o.Components()) {
                if (!comp->enabled()) continue;
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && !colliders.count(c)) self->AddCollider(*c);
                if (auto* s = dynamic_cast<FixedStepper*>(comp.get()); s && !HasStepper(s)) self->AddStepper(*s);
            }
        });
    }

    // --- Before and after the simulation ---

    void PushBodies() {
        for (BodyEntry* b : bodyOrder) {
            if (!b->body) continue;
            Rigidbody& rb = *b->rb;
            if (rb.isKinematic != b->kinematic) SwitchType(*b);
            ApplySettings(*b);
            btRigidBody& body = *b->body;
            if (b->kinematic) {
                // Only when it or a parent moved: a stopped car costs nothing here.
                if (b->stamp.Moved(*rb.gameObject())) body.setWorldTransform(BodyFrameFromObject(*b));
                b->preLinear = body.getLinearVelocity();
                b->preAngular = body.getAngularVelocity();
                continue;
            }
            // Someone moved a dynamic body's Transform: it goes there, keeping its velocity.
            const Transform& tr = rb.gameObject()->transform();
            if (!(tr.localPosition == b->writtenPosition) || !(tr.localRotation == b->writtenRotation)) {
                btTransform t = BodyFrameFromObject(*b);
                body.setWorldTransform(t);
                body.setInterpolationWorldTransform(t);
                body.activate(true);
                b->fellReported = false;
                b->writtenPosition = tr.localPosition;
                b->writtenRotation = tr.localRotation;
            }
            if (rb.pendingForce.SqrLength() > 0 || rb.pendingImpulse.SqrLength() > 0 ||
                rb.pendingTorque.SqrLength() > 0) {
                body.activate(true);
                body.applyCentralForce(ToBt(rb.pendingForce));
                body.applyTorque(ToBt(rb.pendingTorque));
                body.applyCentralImpulse(ToBt(rb.pendingImpulse));
                rb.pendingForce = rb.pendingTorque = rb.pendingImpulse = Vec3{};
            }
            b->preLinear = body.getLinearVelocity();
            b->preAngular = body.getAngularVelocity();
        }
    }

    void SwitchType(BodyEntry& b) {
        btRigidBody& body = *b.body;
        // Hold where the simulation has the body now; release where its Transform has it
        // (a held body follows its Transform). Either way, no step back.
        btTransform now = b.kinematic ? BodyFrameFromObject(b) : body.getWorldTransform();
        RemoveFromWorld(b);
        b.kinematic = b.rb->isKinematic;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
        body.setWorldTransform(now);
        body.setInterpolationWorldTransform(now);
        b.stamp.Clear();
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        SetKinematicFlags(b);
        b.rb->cachedVelocity = b.rb->cachedAngularVelocity = Vec3{};
        b.rb->pendingForce = b.rb->pendingTorque = b.rb->pendingImpulse = Vec3{};
        AddToWorld(b);   // gravity and the collision filter are taken on adding
        WriteBack(b);
    }

    void WriteBack(BodyEntry& b) {
        btTransform t = b.body->getWorldTransform();
        btTransform objectPose = t;
        objectPose.setOrigin(t * (-b.comOffset));
        Vec3 pos = FromBt(objectPose.getOrigin());
        Quat rot = FromBt(t.getRotation());
        Transform& tr = b.rb->gameObject()->transform();
        tr.SetPosition(pos);
        tr.SetRotation(rot);
        b.writtenPosition = tr.localPosition;
        b.writtenRotation = tr.localRotation;
    }

    void PullBodies() {
        for (BodyEntry* b : bodyOrder) {
            if (!b->body || !b->inWorld) continue;
            Rigidbody& rb = *b->rb;
            if (!b->kinematic) WriteBack(*b);
            rb.cachedVelocity = FromBt(b->body->getLinearVelocity());
            rb.cachedAngularVelocity = FromBt(b->body->getAngularVelocity());
            if (!b->fellReported && b->body->getWorldTransform().getOrigin().y() < worldFloorValue) {
                b->fellReported = true;
                engine.log.Warn("physics: '" + rb.gameObject()->Path() + "' fell below the world floor");
            }
        }
    }
    float worldFloorValue = -100.0f;   // PhysicsWorld::worldFloor, copied in at each step

    // --- Triggers ---

    void UpdatePose(ColliderEntry& c) {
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
            moved = c.stamp.Moved(*c.collider->gameObject(), c.collider->center) || !c.hasPose;
        }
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
            c.pose = ToBt(p.position + p.rotation * Scale(c.collider->center, p.scale), p.rotation);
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

    bool Touching(ColliderEntry& a, ColliderEntry& b, const btTransform& ta, const btTransform& tb) {
        bool handled = false;
        bool quick = QuickOverlap(a.shape.get(), ta, b.shape.get(), tb, handled);
        if (handled) return quick;
        a.object->setWorldTransform(ta);
        b.object->setWorldTransform(tb);
        TouchCallback cb;
        world.contactPairTest(a.object.get(), b.object.get(), cb);
        return cb.touched;
    }

    // Whether the pair touched at the end of the step, and whether it touched at any moment of it.
    void TestPair(ColliderEntry& a, ColliderEntry& b, bool& now, bool& during) {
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

    void QueueTrigger(PendingEvent::Kind kind, ColliderEntry& a, ColliderEntry& b) {
        PendingEvent e{kind, a.collider, b.collider, {}};
        events.push_back(e);
        PendingEvent f{kind, b.collider, a.collider, {}};
        events.push_back(f);
    }

    void UpdateTriggers() {
        auto& triggers = triggersNow;
        auto& moving = movingNow;
        triggers.clear();
        moving.clear();
        for (ColliderEntry* c : colliderOrder) {
            if (!c->shape || !c->object) continue;
            bool onBody = c->carrier != nullptr;
            if (!c->collider->isTrigger && !onBody) continue;
            if (!c->collider->isTrigger && !c->collider->reachesTriggers) continue;
            UpdatePose(*c);
            if (c->collider->isTrigger) triggers.push_back(c);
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
                if (o->collider->isTrigger && rt && ro && o->id < t->id) continue;
                bool touching = false, during = false;
                TestPair(*t, *o, touching, during);
                if (!touching && !during) continue;
                TriggerPair p = t->id < o->id ? TriggerPair{t, o} : TriggerPair{o, t};
                uint64_t key = PairKey(t->id, o->id);
                if (touching) now.emplace_back(key, p);
                else if (!Has(triggerPairs, key)) passes.push_back(p);
            }
        }
        SortUnique(now);
        std::sort(passes.begin(), passes.end(), [](const TriggerPair& x, const TriggerPair& y) {
            return PairKey(x.a->id, x.b->id) < PairKey(y.a->id, y.b->id);
        });
        // Exits, enters and passes within one step, merged in key order.
        size_t i = 0, j = 0, k = 0;
        while (i < triggerPairs.size() || j < now.size() || k < passes.size()) {
            uint64_t ki = i < triggerPairs.size() ? triggerPairs[i].first : UINT64_MAX;
            uint64_t kj = j < now.size() ? now[j].first : UINT64_MAX;
            uint64_t kk = k < passes.size() ? PairKey(passes[k].a->id, passes[k].b->id) : UINT64_MAX;
            uint64_t key = std::min({ki, kj, kk});
            if (key == kk) {
                QueueTrigger(PendingEvent::TriggerEnter, *passes[k].a, *passes[k].b);
                QueueTrigger(PendingEvent::TriggerExit, *passes[k].a, *passes[k].b);
                ++k;
                continue;
            }
            if (ki == kj) {
                ++i;
                ++j;
            } else if (key == ki) {
                QueueTrigger(PendingEvent::TriggerExit, *triggerPairs[i].second.a, *triggerPairs[i].second.b);
                ++i;
            } else {
                QueueTrigger(PendingEvent::TriggerEnter, *now[j].second.a, *now[j].second.b);
                ++j;
            }
        }
        triggerPairs.swap(now);
    }

    // --- Collisions ---

    ColliderEntry* EntryFor(const btCollisionObject* o, int childIndex) {
        if (o->getUserIndex() == StaticTag) return static_cast<ColliderEntry*>(o->getUserPointer());
        if (o->getUserIndex() != BodyTag) return nullptr;
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        if (b->solids.empty()) return nullptr;
        if (b->solids.size() == 1 || childIndex < 0 || childIndex >= static_cast<int>(b->solids.size()))
            return b->solids.size() == 1 ? b->solids[0] : nullptr;
        return b->solids[static_cast<size_t>(childIndex)];
    }

    struct Fresh {
        uint64_t key;
        ColliderEntry* a;
        ColliderEntry* b;
        btManifoldPoint point;
        const btCollisionObject* oa;
        const btCollisionObject* ob;
        size_t found;   // order of finding, to keep the first point of each pair
    };
    std::vector<Fresh> fresh;

    void UpdateCollisions() {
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
                bool known = Has(touchingSolids, key);
                if (!known && pt.getDistance() > TouchDistance) continue;
                now.emplace_back(key, a->id < b->id ? TriggerPair{a, b} : TriggerPair{b, a});
                if (!known) fresh.push_back(Fresh{key, a, b, pt, o0, o1, fresh.size()});
            }
        }
        SortUnique(now);
        // The first point found for each new pair, in key order.
        std::sort(fresh.begin(), fresh.end(),
                  [](const Fresh& x, const Fresh& y) { return x.key != y.key ? x.key < y.key : x.found < y.found; });
        fresh.erase(std::unique(fresh.begin(), fresh.end(), [](const Fresh& x, const Fresh& y) { return x.key == y.key; }),
                    fresh.end());
        for (const Fresh& f : fresh) {
            // Velocities from before the solver stopped the bodies: the speed of the impact.
            auto velocityAt = [](const btCollisionObject* o, const btVector3& p) {
                if (o->getUserIndex() != BodyTag) return btVector3(0, 0, 0);
                auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
                return b->preLinear + b->preAngular.cross(p - b->body->getCenterOfMassPosition());
            };
            btVector3 pa = f.point.getPositionWorldOnA(), pb = f.point.getPositionWorldOnB();
            btVector3 va = velocityAt(f.oa, pa), vb = velocityAt(f.ob, pb);
            btVector3 nB = f.point.m_normalWorldOnB;   // points from B towards A
            PendingEvent ea{PendingEvent::CollisionEnter, f.a->collider, f.b->collider, {}};
            ea.collision.relativeVelocity = FromBt(vb - va);
            ea.collision.point = FromBt(pa);
            ea.collision.normal = FromBt(nB);
            PendingEvent eb{PendingEvent::CollisionEnter, f.b->collider, f.a->collider, {}};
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
        touchingSolids.swap(now);
    }

    // --- Delivery ---

    void Deliver(PendingEvent& e) {
        Collider* self = e.self.Get();
        Collider* other = e.other.Get();
        if (!self || !other) return;
        SceneObject* own = self->gameObject();
        SceneObject* bodyObject = nullptr;
        if (Rigidbody* rb = self->attachedRigidbody()) bodyObject = rb->gameObject();
        SceneObject* targets[2] = {own, bodyObject != own ? bodyObject : nullptr};
        if (e.kind == PendingEvent::CollisionEnter) {
            e.collision.collider = other;
            e.collision.gameObject = other->gameObject();
            e.collision.rigidbody = other->attachedRigidbody();
        }
        // A copy of each target's components, as handlers may add or remove some; one buffer
        // per level of nesting (a handler that removes a collider has its exits delivered
        // inside this call), kept between steps.
        if (deliverDepth == componentScratch.size()) componentScratch.emplace_back();
        std::vector<std::shared_ptr<Component>>& comps = componentScratch[deliverDepth];
        ++deliverDepth;
        for (SceneObject* t : targets) {
            if (!t) continue;
            comps.assign(t->Components().begin(), t->Components().end());
            for (auto& c : comps) {
                if (c->IsDestroyed() || !e.other.Get()) continue;
                switch (e.kind) {
                    case PendingEvent::TriggerEnter: c->OnTriggerEnter(*other); break;
                    case PendingEvent::TriggerExit: c->OnTriggerExit(*other); break;
                    case PendingEvent::CollisionEnter: c->OnCollisionEnter(e.collision); break;
                }
            }
        }
        comps.clear();
        --deliverDepth;
    }
    std::vector<std::vector<std::shared_ptr<Component>>> componentScratch;
    size_t deliverDepth = 0;

    // Events queued by handlers while the step's events are delivered wait for the next step.
    std::vector<PendingEvent> delivering;
    void DeliverAll() {
        delivering.clear();
        delivering.swap(events);
        for (auto& e : delivering) Deliver(e);
        delivering.clear();
    }

    // Exits for every trigger pair of a collider that leaves the world, delivered at once on
    // both sides while both objects still exist.
    void DropPairs(ColliderEntry& c) {
        std::vector<TriggerPair> gone;
        auto involves = [&](const auto& e) { return e.second.a == &c || e.second.b == &c; };
        for (const auto& e : triggerPairs)
            if (involves(e)) gone.push_back(e.second);
        triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(), involves), triggerPairs.end());
        touchingSolids.erase(std::remove_if(touchingSolids.begin(), touchingSolids.end(), involves),
                             touchingSolids.end());
        if (gone.empty()) return;
        std::vector<PendingEvent> saved;
        saved.swap(events);
        for (auto& p : gone) QueueTrigger(PendingEvent::TriggerExit, *p.a, *p.b);
        std::vector<PendingEvent> run;
        run.swap(events);
        events.swap(saved);
        for (auto& e : run) Deliver(e);
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : impl(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) { return dynamic_cast<PhysicsWorld*>(engine.physics()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl->world.setGravity(ToBt(g));
    for (BodyEntry* b : impl->bodyOrder)
        if (b->body && b->rb->useGravity) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

Vec3 PhysicsWorld::Gravity() const { return FromBt(impl->world.getGravity()); }

void PhysicsWorld::Step(float dt) {
    Impl& m = *impl;
    if (!m.adopted) m.Adopt();
    m.worldFloorValue = worldFloor;
    m.Reconcile();
    // The whole step is one walk of the steppers: fixed-step work may switch components off
    // (they are not called again) or on (they join at the next step).
    ++m.stepperWalks;
    m.ForEachStepper([dt](FixedStepper& s) { s.PreStep(dt); });
    m.Reconcile();
    m.PushBodies();
    m.world.stepSimulation(dt, 0, dt);
    ++m.steps;
    m.PullBodies();
    m.ForEachStepper([dt](FixedStepper& s) { s.PostStep(dt); });
    m.UpdateTriggers();
    m.UpdateCollisions();
    m.DeliverAll();
    if (--m.stepperWalks == 0) m.SettleSteppers();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) const {
    Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    // Keeps which part of a body of several colliders the closest hit lies on: a compound
    // reports its child's index as the hit's triangle index.
    struct ClosestPart : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int part = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    ClosestPart cb(from, to);
    impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld);
        hit->distance = cb.m_closestHitFraction * maxDistance;
        ColliderEntry* entry = impl->EntryFor(cb.m_collisionObject, cb.part);
        hit->collider = entry ? entry->collider : nullptr;
    }
    return true;
}

uint64_t PhysicsWorld::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (const BodyEntry* b : impl->bodyOrder) {
        if (!b->body) continue;
        const btTransform& t = b->body->getWorldTransform();
        for (int i = 0; i < 3; ++i) mix(t.getOrigin()[i]);
        btQuaternion q = t.getRotation();
        mix(q.x()), mix(q.y()), mix(q.z()), mix(q.w());
        for (int i = 0; i < 3; ++i) mix(b->body->getLinearVelocity()[i]);
        for (int i = 0; i < 3; ++i) mix(b->body->getAngularVelocity()[i]);
    }
    return h;
}

int64_t PhysicsWorld::StepCount() const { return impl->steps; }

int PhysicsWorld::BodyCount() const { return static_cast<int>(impl->bodyOrder.size()); }

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl;
    if (m.bodies.count(&rb)) return;
    auto e = std::make_unique<BodyEntry>();
    e->rb = &rb;
    e->serial = m.nextBodySerial++;
    rb.world = this;
    m.bodyOrder.push_back(e.get());
    m.bodies.emplace(&rb, std::move(e));
    m.structureDirty = true;
    // Colliders below the new body now belong to it.
    for (ColliderEntry* c : m.colliderOrder) {
        for (SceneObject* o = c->collider->gameObject(); o; o = o->parent())
            if (o == rb.gameObject()) {
                c->dirty = true;
                c->failed = false;
                break;
            }
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& m = *impl;
    auto it = m.bodies.find(&rb);
    if (it == m.bodies.end()) return;
    BodyEntry& b = *it->second;
    m.ForEachStepper([&](FixedStepper& s) { s.OnBodyRemoved(rb); });
    // Its colliders fall back to whatever holds them now (a parent body or the static world).
    std::vector<ColliderEntry*> orphans;
    for (ColliderEntry* c : m.colliderOrder)
        if (c->carrier == &b) orphans.push_back(c);
    for (ColliderEntry* c : b.solids) {
        if (c->object && c->object->getBroadphaseHandle()) m.world.removeCollisionObject(c->object.get());
        c->body = nullptr;
    }
    b.solids.clear();
    m.RemoveFromWorld(b);
    rb.world = nullptr;
    for (ColliderEntry* c : orphans) {
        m.DropPairs(*c);
        c->object.reset();
        c->shape.reset();
        c->mesh.reset();
        c->carrier = nullptr;
        c->hasPose = false;
        c->dirty = true;
    }
    m.bodyOrder.erase(std::remove(m.bodyOrder.begin(), m.bodyOrder.end(), &b), m.bodyOrder.end());
    m.bodies.erase(it);
    m.structureDirty = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl;
    if (m.colliders.count(&c)) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->id = m.nextColliderId++;
    c.serial = e->id;
    m.colliderOrder.push_back(e.get());
    m.colliders.emplace(&c, std::move(e));
    m.structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& m = *impl;
    auto it = m.colliders.find(&c);
    if (it == m.colliders.end()) return;
    ColliderEntry& e = *it->second;
    m.DropPairs(e);
    // A handler may have removed it meanwhile.
    it = m.colliders.find(&c);
    if (it == m.colliders.end()) return;
    m.Unbuild(e);
    m.colliderOrder.erase(std::remove(m.colliderOrder.begin(), m.colliderOrder.end(), &e), m.colliderOrder.end());
    c.serial = 0;
    m.colliders.erase(it);
}

void PhysicsWorld::AddStepper(FixedStepper& s) {
    Impl& m = *impl;
    if (m.HasStepper(&s)) return;
    Impl::StepperSlot slot{&s, s.StepOrder(), m.nextStepperSerial++};
    if (m.stepperWalks > 0) m.addedSteppers.push_back(slot);
    else m.InsertStepper(slot);
}

void PhysicsWorld::RemoveStepper(FixedStepper& s) {
    Impl& m = *impl;
    auto& added = m.addedSteppers;
    added.erase(std::remove_if(added.begin(), added.end(), [&](const auto& x) { return x.stepper == &s; }), added.end());
    auto& v = m.steppers;
    if (m.stepperWalks == 0) {
        v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& x) { return x.stepper == &s; }), v.end());
        return;
    }
    for (auto& x : v)
        if (x.stepper == &s) {
            x.stepper = nullptr;
            m.stepperHoles = true;
        }
}

void PhysicsWorld::ApplyBodyType(Rigidbody& rb) {
    BodyEntry* b = impl->BodyOf(&rb);
    if (!b || !b->body) return;   // not built yet: it is built with the right type
    if (rb.isKinematic != b->kinematic) impl->SwitchType(*b);
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, Vec3 v, bool angular) {
    BodyEntry* b = impl->BodyOf(&rb);
    if (!b || !b->body || b->kinematic) return;
    if (angular) b->body->setAngularVelocity(ToBt(v));
    else b->body->setLinearVelocity(ToBt(v));
    b->body->activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
    BodyEntry* b = impl->BodyOf(&rb);
    return b && b->body && b->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleep) {
    BodyEntry* b = impl->BodyOf(&rb);
    if (!b || !b->body || b->kinematic) return;
    if (sleep) {
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->setActivationState(ISLAND_SLEEPING);
    } else {
        b->body->activate(true);
    }
}

Rigidbody* PhysicsWorld::FindBodyFor(const Collider& c) const {
    auto it = impl->colliders.find(&c);
    if (it != impl->colliders.end() && it->second->carrier) return it->second->carrier->rb;
    return c.gameObject() ? impl->FindBody(c.gameObject()) : nullptr;
}

btDiscreteDynamicsWorld* PhysicsWorld::BulletWorld() { return &impl->world; }

btRigidBody* PhysicsWorld::BulletBody(const Rigidbody& rb) {
    BodyEntry* b = impl->BodyOf(&rb);
    return b && b->inWorld ? b->body.get() : nullptr;
}

Vec3 PhysicsWorld::BodyOriginOffset(const Rigidbody& rb) const {
    BodyEntry* b = impl->BodyOf(&rb);
    return b ? FromBt(-b->comOffset) : Vec3{};
}

// --- The yardstick for benchmarks ---

std::unique_ptr<PhysicsBaseline> PhysicsWorld::MakeBaseline(float moverSpan) const {
    auto b = std::make_unique<BaselineWorld>();
    b->span = moverSpan;
    b->world.setGravity(impl->world.getGravity());
    std::unordered_map<const btRigidBody*, btRigidBody*> copies;
    for (const BodyEntry* e : impl->bodyOrder) {
        if (!e->body || !e->inWorld) continue;
        const btRigidBody& src = *e->body;
        btVector3 inertia = src.getLocalInertia();
        float mass = src.getInvMass() > 0 ? 1.0f / src.getInvMass() : 0.0f;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, const_cast<btCollisionShape*>(src.getCollisionShape()),
                                                      inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(src.getWorldTransform());
        body->setCollisionFlags(src.getCollisionFlags());
        body->setFriction(src.getFriction());
        body->setDamping(src.getLinearDamping(), src.getAngularDamping());
        body->setLinearVelocity(src.getLinearVelocity());
        body->setAngularVelocity(src.getAngularVelocity());
        if (e->kinematic) {
            body->setActivationState(DISABLE_DEACTIVATION);
            b->movers.push_back({body.get(), ToBt(e->rb->velocity()), moverSpan * 0.5f});
        }
        b->world.addRigidBody(body.get());
        copies[&src] = body.get();
        b->bodies.push_back(std::move(body));
    }
    for (const ColliderEntry* c : impl->colliderOrder) {
        if (!c->shape || c->body) continue;
        if (!c->collider->isTrigger && c->carrier) continue;
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(c->shape.get());
        o->setWorldTransform(c->pose);
        if (c->collider->isTrigger) {
            // A sensor: its contacts are found, never answered.
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            b->world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger,
                                        btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter);
        } else {
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            b->world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        b->objects.push_back(std::move(o));
    }
    for (const auto& slot : impl->steppers) {
        auto* vc = slot.stepper ? dynamic_cast<VehicleController*>(slot.stepper) : nullptr;
        btRaycastVehicle* v = vc ? vc->BulletVehicle() : nullptr;
        if (!v || !copies.count(v->getRigidBody())) continue;
        btRigidBody* chassis = copies[v->getRigidBody()];
        chassis->setActivationState(DISABLE_DEACTIVATION);
        auto caster = std::make_unique<GroundRaycaster>(b->world, *chassis);
        btRaycastVehicle::btVehicleTuning tuning;
        auto copy = std::make_unique<btRaycastVehicle>(tuning, chassis, caster.get());
        copy->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < v->getNumWheels(); ++i) {
            const btWheelInfo& w = v->getWheelInfo(i);
            btWheelInfo& n = copy->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS,
                                            w.m_suspensionRestLength1, w.m_wheelsRadius, tuning, w.m_bIsFrontWheel);
            n.m_suspensionStiffness = w.m_suspensionStiffness;
            n.m_wheelsDampingCompression = w.m_wheelsDampingCompression;
            n.m_wheelsDampingRelaxation = w.m_wheelsDampingRelaxation;
            n.m_frictionSlip = w.m_frictionSlip;
            n.m_rollInfluence = w.m_rollInfluence;
            n.m_maxSuspensionTravelCm = w.m_maxSuspensionTravelCm;
            n.m_maxSuspensionForce = w.m_maxSuspensionForce;
            n.m_engineForce = w.m_engineForce;
            n.m_brake = w.m_brake;
            n.m_steering = w.m_steering;
        }
        b->world.addAction(copy.get());
        b->raycasters.push_back(std::move(caster));
        b->vehicles.push_back(std::move(copy));
    }
    return std::make_unique<PhysicsBaseline>(std::move(b));
}

}  // namespace hw
