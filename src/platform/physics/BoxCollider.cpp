#include "platform/physics/BoxCollider.h"

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/TypeRegistry.h"

namespace hw {

std::string BoxCollider::Validate() const {
    if (!(size.x > 0 && size.y > 0 && size.z > 0) || !std::isfinite(size.x) || !std::isfinite(size.y) ||
        !std::isfinite(size.z))
        return "its size must be positive and finite on every axis";
    return "";
}

btCollisionShape* BoxCollider::CreateShape(Vec3 scale) const {
    auto* box = new btBoxShape(btVector3(size.x * scale.x, size.y * scale.y, size.z * scale.z) * 0.5f);
    // The margin sits inside the box; keep it smaller than thin boxes (trigger slabs, boards).
    float smallest = std::min({size.x * scale.x, size.y * scale.y, size.z * scale.z});
    box->setMargin(std::min(0.04f, smallest * 0.2f));
    return box;
}

void BoxCollider::Reflect(TypeRegistry& types) {
    if (!types.Find<Collider>()) Collider::Reflect(types);  // the shared fields come first
    types.Component<BoxCollider>("BoxCollider")
        .Base<Collider>(*types.Find<Collider>())
        .Field("size", &BoxCollider::size);
}

}  // namespace hw
