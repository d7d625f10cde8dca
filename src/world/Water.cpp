/*
 * Loses the level when the object enters a trigger tagged "water"; the delay on the destruction
 * keeps this component alive while it reports.
 */
#include "world/Water.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "world/ManagerLink.h"

namespace hw {

void Water::OnTriggerEnter(Collider& other) {
    SceneObject* o = other.gameObject();
    if (!o || !o->CompareTag("water")) return;
    engine().Destroy(gameObject(), 0.1f);
    ManagerLink::LevelFailed(*this, faults);
}

void Water::Reflect(TypeRegistry& types) { types.Component<Water>("Water"); }

}  // namespace hw
