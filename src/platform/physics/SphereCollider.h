#pragma once
#include "platform/physics/Collider.h"

namespace hw {

// A sphere; under a non-uniform scale it takes the largest axis.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    std::string Validate() const override;
    btCollisionShape* CreateShape(Vec3 scale) const override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
