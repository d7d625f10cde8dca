#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/BaselineWorld.h"
#include "platform/physics/BodyRegistry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactEvents.h"
#include "platform/physics/FixedStepper.h"
#include "platform/physics/NestedScratch.h"
#include "platform/physics/PhysicsBaseline.h"
#include "platform/physics/PhysicsEntries.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/StepperList.h"
#include "platform/physics/TriggerTracker.h"
#include "platform/physics/VehicleController.h"

namespace hw {

namespace {

// What a closest-hit ray query found, as the game's hit: `part` is the child of a body of
// several colliders the hit lies on (-1: the object's only collider). False when it hit nothing.
bool ReadClosestHit(const btCollisionWorld::ClosestRayResultCallback& cb, int part, float maxDistance,
                    RaycastHit* hit) {
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld);
        hit->distance = cb.m_closestHitFraction * maxDistance;
        ColliderEntry* entry = EntryFor(cb.m_collisionObject, part);
        hit->collider = entry ? entry->collider : nullptr;
    }
    return true;
}

}  // namespace

// The world in its parts: the Bullet world, the bodies, the colliders' shapes, the fixed-step
// work, the contact events and the triggers. The parts hold references to the Bullet world,
// which is declared first so that it outlives them.
struct PhysicsWorld::Impl {
    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    BodyRegistry bodies{engine, world};
    ShapeBuilder shapes{engine, world, bodies};
    StepperList steppers;
    ContactEvents contacts;
    TriggerTracker triggers{world, contacts};

    int64_t steps = 0;
    bool adopted = false;
    bool structureDirty = false;
    std::vector<ColliderPair> gone;  // DropPairs' scratch
    // Scratch of the structural work, kept so that it allocates nothing once warmed up.
    std::vector<BodyEntry*> bodiesNow;
    std::vector<ColliderEntry*> collidersNow;
    NestedScratch<ColliderPair> exits;
    NestedScratch<ColliderEntry*> orphans;

    explicit Impl(Engine& e) : engine(e) {
        world.setGravity(btVector3(0, -9.81f, 0));
        gone.reserve(16);
        bodiesNow.reserve(64);
        collidersNow.reserve(256);
        exits.Reserve(16);
        orphans.Reserve(16);
        // Only what is awake moves; static scenery is never moved once built (a collider
        // switched off and on again is built anew, with its box).
        world.setForceUpdateAllAabbs(false);
        broadphase.setVelocityPrediction(BroadphasePrediction);
    }

    ~Impl() {
        // Vehicles built on our bodies let go of them while the world still stands.
        for (auto* b : bodies.Order()) steppers.ForEach([&](FixedStepper& s) { s.OnBodyRemoved(*b->rb); });
        for (auto* b : bodies.Order()) {
            bodies.RemoveFromWorld(*b);
            b->rb->world = nullptr;
        }
        for (auto* c : shapes.Order()) {
            if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
            c->collider->serial = 0;
        }
    }

    // Builds what registered since the last step: bodies first, then the colliders (which
    // join the bodies above them), then the shapes of the bodies that changed.
    void Reconcile() {
        if (!structureDirty) return;
        structureDirty = false;
        // Over copies: building sorts the bodies and may register more.
        bodiesNow.assign(bodies.Order().begin(), bodies.Order().end());
        for (BodyEntry* b : bodiesNow)
            if (!b->built) bodies.Build(*b);
        collidersNow.assign(shapes.Order().begin(), shapes.Order().end());
        for (ColliderEntry* c : collidersNow) {
            if (!c->dirty || c->failed) continue;
            if (c->shape) shapes.Unbuild(*c);
            shapes.Build(*c);
        }
        for (BodyEntry* b : bodies.Order())
            if (b->shapeDirty) shapes.BuildBodyShape(*b);
    }

    // A world installed after the scene was made takes in what is already active.
    void Adopt() {
        adopted = true;
        PhysicsWorld* self = PhysicsWorld::Of(engine);
        if (!self) return;
        engine.VisitAll([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& comp : o.Components()) {
                if (!comp->enabled()) continue;
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && !bodies.Has(rb)) self->AddBody(*rb);
            }
        });
        engine.VisitAll([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& comp : o.Components()) {
                if (!comp->enabled()) continue;
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && !shapes.Has(c)) self->AddCollider(*c);
                if (auto* s = dynamic_cast<FixedStepper*>(comp.get()); s && !steppers.Has(s)) self->AddStepper(*s);
            }
        });
    }

    // Exits for every trigger pair of a collider that leaves the world, delivered at once.
    void DropPairs(ColliderEntry& c) {
        gone.clear();
        triggers.Forget(c, gone);
        contacts.Forget(c);
        if (gone.empty()) return;
        NestedScratch<ColliderPair>::Lease run(exits);
        run->swap(gone);  // handlers may drop further pairs meanwhile
        contacts.DeliverExitsNow(*run);
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : impl(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) { return dynamic_cast<PhysicsWorld*>(engine.physics()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl->world.setGravity(ToBt(g));
    for (BodyEntry* b : impl->bodies.Order())
        if (b->body && b->rb->useGravity) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

Vec3 PhysicsWorld::Gravity() const { return FromBt(impl->world.getGravity()); }

void PhysicsWorld::Step(float dt) {
    Impl& m = *impl;
    if (!m.adopted) m.Adopt();
    m.Reconcile();
    // The whole step holds the fixed-step work: what it switches off is not called again
    // (not even after the simulation), what it switches on joins at the next step.
    StepperList::Held held(m.steppers);
    m.steppers.ForEach([dt](FixedStepper& s) { s.PreStep(dt); });
    m.Reconcile();
    m.bodies.Push();
    m.world.stepSimulation(dt, 0, dt);
    ++m.steps;
    m.bodies.Pull(worldFloor);
    m.steppers.ForEach([dt](FixedStepper& s) { s.PostStep(dt); });
    m.triggers.Update(m.shapes.Order(), m.shapes.Generation());
    m.contacts.FindCollisions(m.dispatcher);
    m.contacts.DeliverAll();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                           const SceneObject* passing) const {
    Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    // Keeps which part of a body of several colliders the closest hit lies on: a compound
    // reports its child's index as the hit's triangle index. A part of `passing` is no hit:
    // the ray goes on to what lies behind it, in the same query.
    struct ClosestPart : btCollisionWorld::ClosestRayResultCallback {
        ClosestPart(const btVector3& a, const btVector3& b, const SceneObject* p)
            : ClosestRayResultCallback(a, b), passing(p) {}
        const SceneObject* passing;
        int part = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            if (passing) {
                const ColliderEntry* entry = EntryFor(r.m_collisionObject, index);
                for (const SceneObject* o = entry ? entry->collider->gameObject() : nullptr; o; o = o->parent())
                    if (o == passing) return m_closestHitFraction;
            }
            part = index;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    ClosestPart cb(from, to, passing);
    impl->world.rayTest(from, to, cb);
    return ReadClosestHit(cb, cb.part, maxDistance, hit);
}

bool PhysicsWorld::RaycastScenery(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) const {
    Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    // Bodies are turned away where the broadphase meets them, before any shape is tested.
    struct StaticOnly : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o->getUserIndex() == StaticTag && ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    StaticOnly cb(from, to);
    impl->world.rayTest(from, to, cb);
    return ReadClosestHit(cb, -1, maxDistance, hit);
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
    for (const BodyEntry* b : impl->bodies.Order()) {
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

int PhysicsWorld::BodyCount() const { return static_cast<int>(impl->bodies.Order().size()); }

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl;
    if (m.bodies.Has(&rb)) return;
    m.bodies.Add(rb);
    rb.world = this;
    m.structureDirty = true;
    // Colliders below the new body now belong to it.
    for (ColliderEntry* c : m.shapes.Order()) {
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
    BodyEntry* entry = m.bodies.Of(&rb);
    if (!entry) return;
    BodyEntry& b = *entry;
    m.steppers.ForEach([&](FixedStepper& s) { s.OnBodyRemoved(rb); });
    // Its colliders fall back to whatever holds them now (a parent body or the static world).
    NestedScratch<ColliderEntry*>::Lease orphans(m.orphans);
    for (ColliderEntry* c : m.shapes.Order())
        if (c->carrier == &b) orphans->push_back(c);
    for (ColliderEntry* c : b.solids) {
        if (c->object && c->object->getBroadphaseHandle()) m.world.removeCollisionObject(c->object.get());
        c->body = nullptr;
    }
    b.solids.clear();
    m.bodies.RemoveFromWorld(b);
    rb.world = nullptr;
    for (ColliderEntry* c : *orphans) {
        m.DropPairs(*c);
        c->object.reset();
        c->shape.reset();
        c->mesh.reset();
        c->carrier = nullptr;
        c->hasPose = false;
        c->dirty = true;
    }
    m.bodies.Erase(b);
    m.shapes.Changed();
    m.structureDirty = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl;
    if (m.shapes.Has(&c)) return;
    c.serial = m.shapes.Add(c).id;
    m.structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& m = *impl;
    ColliderEntry* e = m.shapes.Of(&c);
    if (!e) return;
    m.DropPairs(*e);
    // A handler may have removed it meanwhile.
    e = m.shapes.Of(&c);
    if (!e) return;
    m.shapes.Erase(*e);
    c.serial = 0;
}

void PhysicsWorld::AddStepper(FixedStepper& s) { impl->steppers.Add(s); }

void PhysicsWorld::RemoveStepper(FixedStepper& s) { impl->steppers.Remove(s); }

void PhysicsWorld::ApplyBodyType(Rigidbody& rb) {
    BodyEntry* b = impl->bodies.Of(&rb);
    if (!b || !b->body) return;  // not built yet: it is built with the right type
    if (rb.isKinematic != b->kinematic) impl->bodies.SwitchType(*b);
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, Vec3 v, bool angular) {
    BodyEntry* b = impl->bodies.Of(&rb);
    if (!b || !b->body || b->kinematic) return;
    if (angular)
        b->body->setAngularVelocity(ToBt(v));
    else
        b->body->setLinearVelocity(ToBt(v));
    b->body->activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
    BodyEntry* b = impl->bodies.Of(&rb);
    return b && b->body && b->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleep) {
    BodyEntry* b = impl->bodies.Of(&rb);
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
    if (ColliderEntry* e = impl->shapes.Of(&c); e && e->carrier) return e->carrier->rb;
    return c.gameObject() ? impl->bodies.FindFor(c.gameObject()) : nullptr;
}

btDiscreteDynamicsWorld* PhysicsWorld::BulletWorld() { return &impl->world; }

btRigidBody* PhysicsWorld::BulletBody(const Rigidbody& rb) {
    BodyEntry* b = impl->bodies.Of(&rb);
    return b && b->inWorld ? b->body.get() : nullptr;
}

Vec3 PhysicsWorld::BodyOriginOffset(const Rigidbody& rb) const {
    BodyEntry* b = impl->bodies.Of(&rb);
    return b ? FromBt(-b->comOffset) : Vec3{};
}

// --- The yardstick for benchmarks ---

std::unique_ptr<PhysicsBaseline> PhysicsWorld::MakeBaseline(float moverSpan) const {
    auto b = std::make_unique<BaselineWorld>();
    b->span = moverSpan;
    b->world.setGravity(impl->world.getGravity());
    std::unordered_map<const btRigidBody*, btRigidBody*> copies;
    for (const BodyEntry* e : impl->bodies.Order()) {
        if (!e->body || !e->inWorld) continue;
        const btRigidBody& src = *e->body;
        btVector3 inertia = src.getLocalInertia();
        float mass = src.getInvMass() > 0 ? 1.0f / src.getInvMass() : 0.0f;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr,
                                                      const_cast<btCollisionShape*>(src.getCollisionShape()), inertia);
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
    for (const ColliderEntry* c : impl->shapes.Order()) {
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
    impl->steppers.Visit([&](const FixedStepper& s) {
        auto* vc = dynamic_cast<const VehicleController*>(&s);
        btRaycastVehicle* v = vc ? vc->BulletVehicle() : nullptr;
        if (!v || !copies.count(v->getRigidBody())) return;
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
    });
    return std::make_unique<PhysicsBaseline>(std::move(b));
}

}  // namespace hw
