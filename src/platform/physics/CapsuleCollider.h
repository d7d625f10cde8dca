#pragma once
#include "platform/physics/Collider.h"

namespace hw {

// A capsule of total `height` (caps included) along the local axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    std::string Validate() const override;
    btCollisionShape* CreateShape(Vec3 scale) const override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
