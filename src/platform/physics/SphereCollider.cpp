/*
 * Refuses a radius that is not positive and finite, and turns an accepted one into a Bullet
 * sphere.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/TypeRegistry.h"

namespace hw {

std::string SphereCollider::Validate() const {
    // Written as !(radius > 0) so that NaN, which fails every comparison, is refused too.
    if (!(radius > 0) || !std::isfinite(radius)) return "its radius must be positive and finite";
    return "";
}

btCollisionShape* SphereCollider::CreateShape(Vec3 scale) const {
    // Radius 0.5 under scale (1, 2, 3) gives 1.5.
    return new btSphereShape(radius * std::max({scale.x, scale.y, scale.z}));
}

void SphereCollider::Reflect(TypeRegistry& types) {
    if (!types.Find<Collider>()) Collider::Reflect(types);  // the shared fields come first
    types.Component<SphereCollider>("SphereCollider")
        .Base<Collider>(*types.Find<Collider>())
        .Field("radius", &SphereCollider::radius);
}

}  // namespace hw
