#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace hw {

// A fixed triangle mesh (roads, terrain): vertices in local space and three indices per
// triangle, or a regular grid of heights (a terrain's ground). It belongs to static scenery or
// a kinematic body, never a dynamic one.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    // Replaces the mesh; takes effect when the collider is next built (on activation).
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices);
    // Replaces the mesh by a grid of `width` by `length` heights, row by row along x then z,
    // `cellX` and `cellZ` apart, starting at the origin: the triangles of each cell meet on the
    // diagonal from its (x+1, z) corner to its (x, z+1) corner, as a terrain's surface is cut.
    // Rays and contacts go straight to the cells they cross: there is no tree of triangles to
    // build when the level wakes, nor to walk.
    void SetHeightGrid(int width, int length, float cellX, float cellZ, std::vector<float> heights);
    bool HasHeightGrid() const { return gridWidth > 0 || gridLength > 0; }

    std::string Validate() const override;
    btCollisionShape* CreateShape(Vec3 scale) const override;
    bool StaticOnly() const override { return true; }
    Vec3 ShapeOrigin() const override;

    static void Reflect(TypeRegistry& types);

private:
    int gridWidth = 0, gridLength = 0;
    float cellX = 0, cellZ = 0;
    float lowest = 0, highest = 0;
    std::vector<float> heights;
};

}  // namespace hw
