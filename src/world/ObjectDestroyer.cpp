/*
 * Schedules its own object for removal when an object tagged Player enters its trigger; other
 * objects are ignored.
 */
#include "world/ObjectDestroyer.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace hw {

void ObjectDestroyer::OnTriggerEnter(Collider& other) {
    SceneObject* o = other.gameObject();
    if (!o || !o->CompareTag("Player")) return;
    engine().log.Info("Yes Tag is Mapppppp");
    // gameObject() is the volume's object, not `o`, the one that entered.
    engine().Destroy(gameObject(), 3.0f);
}

void ObjectDestroyer::Reflect(TypeRegistry& types) { types.Component<ObjectDestroyer>("ObjectDestroyer"); }

}  // namespace hw
