/*
 * Checks a capsule's settings and turns them into a Bullet capsule, whose height counts only the
 * straight part between the caps, so the total height is converted on the way.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/TypeRegistry.h"

namespace hw {

std::string CapsuleCollider::Validate() const {
    // Written as !(x > 0) so that NaN, which fails the comparison, is refused too.
    if (!(radius > 0) || !std::isfinite(radius)) return "its radius must be positive and finite";
    if (!(height > 0) || !std::isfinite(height)) return "its height must be positive and finite";
    if (direction < 0 || direction > 2) return "its direction must be 0 (x), 1 (y) or 2 (z)";
    return "";
}

btCollisionShape* CapsuleCollider::CreateShape(Vec3 scale) const {
    float axisScale = direction == 0 ? scale.x : direction == 1 ? scale.y : scale.z;
    // The larger scale across the axis sets the radius, as the section stays round. With radius
    // 0.5, height 2 and direction 1, a scale of (3, 1, 1) gives r = 1.5 and a straight part of
    // max(0, 2 - 3) = 0.
    float across = direction == 0   ? std::max(scale.y, scale.z)
                   : direction == 1 ? std::max(scale.x, scale.z)
                                    : std::max(scale.x, scale.y);
    float r = radius * across;
    // A capsule shorter than its two caps is a sphere.
    float straight = std::max(0.0f, height * axisScale - 2 * r);
    if (direction == 0) return new btCapsuleShapeX(r, straight);
    if (direction == 2) return new btCapsuleShapeZ(r, straight);
    return new btCapsuleShape(r, straight);
}

void CapsuleCollider::Reflect(TypeRegistry& types) {
    if (!types.Find<Collider>()) Collider::Reflect(types);  // the shared fields come first
    types.Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>(*types.Find<Collider>())
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace hw
