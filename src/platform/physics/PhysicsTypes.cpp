/*
 * Enters the physics components, and the wheel and route point types they use, in a TypeRegistry
 * by calling the Reflect of each.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PathFollower.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"

namespace hw {

void RegisterPhysicsTypes(TypeRegistry& types) {
    // Rigidbody stands for the whole set, so a second call on the same registry does nothing.
    // Types added to the list below are covered by the same test.
    if (types.Find<Rigidbody>()) return;  // registered already
    Rigidbody::Reflect(types);
    Collider::Reflect(types);
    BoxCollider::Reflect(types);
    SphereCollider::Reflect(types);
    CapsuleCollider::Reflect(types);
    MeshCollider::Reflect(types);
    VehicleWheel::Reflect(types);
    VehicleController::Reflect(types);
    PathFollower::Reflect(types);
    RoutePoint::Reflect(types);
    Autopilot::Reflect(types);
}

}  // namespace hw
