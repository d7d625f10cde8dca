/*
 * Keeps a Bullet body in step with each registered Rigidbody. An entry is added first, then built,
 * then put into the world; Push carries settings, moved Transforms and pending forces to Bullet
 * before a simulation step, and Pull brings poses and velocities back after it. Dynamic bodies are
 * led by the simulation and kinematic ones by their Transform. The entry remembers the values last
 * applied and the pose last written, which is how changes made from outside are noticed.
 */
#include "platform/physics/BodyRegistry.h"

#include <string>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

BodyEntry* BodyRegistry::Of(const Rigidbody* rb) const {
    auto it = bodies.find(rb);
    return it == bodies.end() ? nullptr : it->second.get();
}

// Searches the object itself, then its parents, so the nearest Rigidbody wins. One that has no
// entry here is passed over and the search goes on upwards; a null object gives null.
Rigidbody* BodyRegistry::FindFor(const SceneObject* o) const {
    for (; o; o = o->parent())
        for (const auto& comp : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && bodies.count(rb)) return rb;
    return nullptr;
}

// The map owns the entry and `order` holds a plain pointer to it. The entry is allocated on its
// own, so its address survives growth of either container. No Bullet body exists until Build.
BodyEntry& BodyRegistry::Add(Rigidbody& rb) {
    auto e = std::make_unique<BodyEntry>();
    e->rb = &rb;
    e->serial = nextSerial++;
    // Room for a truck's or a load's parts: colliders built onto the body later (cargo shown
    // in the middle of a level) then take no memory in that frame.
    e->solids.reserve(8);
    BodyEntry& b = *e;
    order.push_back(e.get());
    bodies.emplace(&rb, std::move(e));
    return b;
}

// The order matters: Bullet must let go of the body before it is destroyed, and the map comes last
// because erasing there frees `b`. The reference is invalid afterwards.
void BodyRegistry::Erase(BodyEntry& b) {
    RemoveFromWorld(b);
    order.erase(std::remove(order.begin(), order.end(), &b), order.end());
    bodies.erase(b.rb);
}

// Parents come before their children, and equal depths keep the order of registration, which makes
// runs repeatable. Pull depends on this: a parent written after its child would drag the child
// away from its simulated pose.
void BodyRegistry::Sort() {
    std::sort(order.begin(), order.end(), [](const BodyEntry* a, const BodyEntry* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
    });
}

void BodyRegistry::RemoveFromWorld(BodyEntry& b) {
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void BodyRegistry::AddToWorld(BodyEntry& b) {
    if (b.inWorld || !b.body) return;
    world.addRigidBody(b.body.get());
    b.inWorld = true;
}

// The pose of the body frame (centre of mass) from the object's Transform.
btTransform BodyRegistry::BodyFrameFromObject(BodyEntry& b) {
    // With no rotation, an object at height 2 with an offset of -0.5 gives a body frame at 1.5.
    // WriteBack applies the negated offset to get back to 2.
    WorldPose p = PoseOf(*b.rb->gameObject());
    btTransform t = ToBt(p.position, p.rotation);
    t.setOrigin(t * b.comOffset);
    return t;
}

// Runs for every built body on each Push, so each group of settings is compared with the values
// last applied and Bullet is called just for a difference. Needs `b.body` to exist and
// `b.kinematic` to be current.
void BodyRegistry::ApplySettings(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    float mass = rb.mass;
    if (!(mass > 0) || !std::isfinite(mass)) mass = 1.0f;  // reported by BuildBody
    // Kinematic bodies are infinitely heavy to the solver: pushed, never pushed back.
    if (b.kinematic) mass = 0;
    if (mass != b.mass) {
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body.getCollisionShape();
        // An empty shape has no volume to work an inertia out from, so it gets a tenth of the mass
        // on each axis: 100 for 1000 kg. A zero inertia would leave a dynamic body unable to turn.
        if (mass == 0)
            inertia.setZero();
        else if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        b.mass = mass;
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        body.setDamping(Mathf::Clamp01(rb.drag), Mathf::Clamp01(rb.angularDrag));
        // The unclamped values are remembered: a drag of 3 is applied as 1, and remembering 1
        // would make every later comparison fail.
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
    }
    if (rb.freezeRotationX != b.freeze[0] || rb.freezeRotationY != b.freeze[1] || rb.freezeRotationZ != b.freeze[2]) {
        body.setAngularFactor(
            btVector3(rb.freezeRotationX ? 0.f : 1.f, rb.freezeRotationY ? 0.f : 1.f, rb.freezeRotationZ ? 0.f : 1.f));
        b.freeze[0] = rb.freezeRotationX;
        b.freeze[1] = rb.freezeRotationY;
        b.freeze[2] = rb.freezeRotationZ;
    }
    // The flag keeps the world from giving the body its gravity again when it is re-added; the
    // body's own gravity is set as well so that the change counts at once. Waking it lets a
    // sleeping body start to fall.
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

// Creates the Bullet body at the object's present pose but leaves adding it to the world to
// AddToWorld. An invalid Rigidbody is reported and built all the same.
void BodyRegistry::Build(BodyEntry& b) {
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
    // Scaled here because the body frame carries no scale: a centre at -0.5 under a scale of 2
    // lies 1 below the object's origin. It must be set before BodyFrameFromObject is called below.
    b.comOffset = ToBt(Scale(com, p.scale));
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
    // Bullet needs some shape from the start, so an empty one stands in and `shapeDirty` is set at
    // the end. The mass of 1 given above is likewise replaced, in SetKinematicFlags.
    b.ownShape = std::make_unique<btEmptyShape>();
    info.m_collisionShape = b.ownShape.get();
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(BodyTag);
    b.body->setUserPointer(&b);
    b.body->setWorldTransform(BodyFrameFromObject(b));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.stamp.Clear();
    // No valid mass or clamped drag is remembered as -1, so the first ApplySettings sets the mass.
    // Gravity starts as true, the state of a new body, so just a Rigidbody without gravity needs a
    // change.
    b.mass = -1;
    b.drag = b.angularDrag = -1;
    b.useGravity = true;
    b.kinematic = rb.isKinematic;
    SetKinematicFlags(b);
    b.body->setLinearVelocity(ToBt(rb.cachedVelocity));
    b.body->setAngularVelocity(ToBt(rb.cachedAngularVelocity));
    // Recorded so that the first Push does not take the starting pose for a move made from
    // outside.
    b.writtenPosition = rb.gameObject()->transform().localPosition;
    b.writtenRotation = rb.gameObject()->transform().localRotation;
    b.shapeDirty = true;
    Sort();
}

void BodyRegistry::SetKinematicFlags(BodyEntry& b) {
    btRigidBody& body = *b.body;
    // Forgetting the mass makes ApplySettings set it anew for the type the body has now.
    b.mass = -1;
    ApplySettings(b);  // mass 0 while kinematic
    if (b.kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body must not fall asleep, or its moves could go unnoticed. The state is
        // forced both ways because Bullet's plain setter refuses to leave DISABLE_DEACTIVATION.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
}

void BodyRegistry::Push() {
    for (BodyEntry* b : order) {
        if (!b->body) continue;
        Rigidbody& rb = *b->rb;
        // Comes before ApplySettings, whose choice of mass depends on the type.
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
        // Local values are compared, so a parent's movement alone does not count as moving this
        // body. Exact equality works because WriteBack stores what the Transform holds after being
        // set.
        if (!(tr.localPosition == b->writtenPosition) || !(tr.localRotation == b->writtenRotation)) {
            btTransform t = BodyFrameFromObject(*b);
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
            body.activate(true);
            b->fellReported = false;
            b->writtenPosition = tr.localPosition;
            b->writtenRotation = tr.localRotation;
        }
        // Forces do not wake a sleeping body by themselves. With nothing pending the body is left
        // alone and may sleep; what is applied is cleared so that it acts once.
        if (rb.pendingForce.SqrLength() > 0 || rb.pendingImpulse.SqrLength() > 0 || rb.pendingTorque.SqrLength() > 0) {
            body.activate(true);
            body.applyCentralForce(ToBt(rb.pendingForce));
            body.applyTorque(ToBt(rb.pendingTorque));
            body.applyCentralImpulse(ToBt(rb.pendingImpulse));
            rb.pendingForce = rb.pendingTorque = rb.pendingImpulse = Vec3{};
        }
        // Taken before the step: the impulse above is already in this velocity, the force is not
        // yet.
        b->preLinear = body.getLinearVelocity();
        b->preAngular = body.getAngularVelocity();
    }
}

void BodyRegistry::SwitchType(BodyEntry& b) {
    btRigidBody& body = *b.body;
    // Hold where the simulation has the body now; release where its Transform has it
    // (a held body follows its Transform). Either way, no step back.
    btTransform now = b.kinematic ? BodyFrameFromObject(b) : body.getWorldTransform();
    // Out of the world while its type changes, since Bullet sorts a body by type when it is added.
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
    // A switch in either direction starts from rest, and requests left from the former type are
    // dropped.
    b.rb->cachedVelocity = b.rb->cachedAngularVelocity = Vec3{};
    b.rb->pendingForce = b.rb->pendingTorque = b.rb->pendingImpulse = Vec3{};
    AddToWorld(b);  // gravity and the collision filter are taken on adding
    // Also renews the remembered pose, so the rest of Push finds no outside move.
    WriteBack(b);
}

void BodyRegistry::WriteBack(BodyEntry& b) {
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

void BodyRegistry::Pull(float worldFloor) {
    for (BodyEntry* b : order) {
        if (!b->body || !b->inWorld) continue;
        Rigidbody& rb = *b->rb;
        // A kinematic body's Transform is the source of its pose and is not overwritten.
        if (!b->kinematic) WriteBack(*b);
        rb.cachedVelocity = FromBt(b->body->getLinearVelocity());
        rb.cachedAngularVelocity = FromBt(b->body->getAngularVelocity());
        // Tests the centre of mass and warns once per fall; Push rearms it when the Transform is
        // moved.
        if (!b->fellReported && b->body->getWorldTransform().getOrigin().y() < worldFloor) {
            b->fellReported = true;
            engine.log.Warn("physics: '" + rb.gameObject()->Path() + "' fell below the world floor");
        }
    }
}

}  // namespace hw
