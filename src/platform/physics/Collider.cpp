#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

Rigidbody* Collider::attachedRigidbody() const {
    SceneObject* o = gameObject();
    if (!o) return nullptr;
    if (o->engine())
        if (PhysicsWorld* w = PhysicsWorld::Of(*o->engine())) return w->FindBodyFor(*this);
    // No world: the nearest enabled body up the hierarchy.
    for (; o; o = o->parent())
        for (auto* rb : o->GetComponents<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->RemoveCollider(*this);
}

void Collider::Reflect(TypeRegistry& types) {
    // Only the concrete colliders are components of the scene data; they copy these fields.
    types.Record<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness)
        .Field("reachesTriggers", &Collider::reachesTriggers)
        .Property<int>("id", [](const Collider& c) { return static_cast<int>(c.id()); });
}

}  // namespace hw
