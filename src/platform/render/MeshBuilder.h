#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace hw {

class Mesh;

// Adds geometry to a mesh: vertices with their normal and texture point, and triangles wound
// so that their front faces a given direction (whichever order the corners come in).
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : m(mesh) {}

    // The position of vertex `i`.
    Vec3 Position(int i) const;
    // Adds a vertex; returns its index.
    int Vertex(Vec3 p, Vec3 n, Vec2 t);
    // A triangle facing `outward`.
    void Triangle(int a, int b, int c, Vec3 outward);
    // Two triangles over a b c d, given in order around the quad's edge.
    void QuadFace(int a, int b, int c, int d, Vec3 outward);
    // Joins two rows of vertices of the same length strip by strip; each strip faces the
    // mean of the two rows' outward directions.
    void Strip(const std::vector<int>& rowA, const std::vector<int>& rowB, Vec3 outwardA, Vec3 outwardB);

    // Triangles added from now on form the mesh's next sub-mesh (its next material slot).
    void BeginSubMesh();

private:
    Mesh& m;
};

}  // namespace hw
