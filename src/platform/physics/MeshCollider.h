#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace hw {

// A fixed triangle mesh (roads, terrain): vertices in local space and three indices per
// triangle. It belongs to static scenery or a kinematic body, never a dynamic one.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    // Replaces the mesh; takes effect when the collider is next built (on activation).
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices);

    std::string Validate() const override;
    btCollisionShape* CreateShape(Vec3 scale) const override;
    bool StaticOnly() const override { return true; }

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
