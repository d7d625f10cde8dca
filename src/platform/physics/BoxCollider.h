#pragma once
#include "platform/physics/Collider.h"

namespace hw {

// An axis-aligned box in the object's local space.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

    std::string Validate() const override;
    btCollisionShape* CreateShape(Vec3 scale) const override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
