/*
 * Appends vertices and triangles to a mesh the builder only refers to, so that mesh has to outlive
 * it; quads and strips both end in Triangle, which settles the winding.
 */
#include "platform/render/MeshBuilder.h"

#include <utility>

#include "platform/render/Mesh.h"

namespace hw {

// Not called for the first sub-mesh, which starts at index 0 unrecorded; after 12 triangles this
// records 36.
void MeshBuilder::BeginSubMesh() { m.subMeshStarts.push_back(static_cast<int>(m.indices.size())); }

Vec3 MeshBuilder::Position(int i) const { return m.vertices[static_cast<size_t>(i)]; }

int MeshBuilder::Vertex(Vec3 p, Vec3 n, Vec2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
    return static_cast<int>(m.vertices.size()) - 1;
}

void MeshBuilder::Triangle(int a, int b, int c, Vec3 outward) {
    Vec3 n = Cross(m.vertices[static_cast<size_t>(b)] - m.vertices[static_cast<size_t>(a)],
                   m.vertices[static_cast<size_t>(c)] - m.vertices[static_cast<size_t>(a)]);
    // With a (0,0,0), b (1,0,0) and c (0,1,0) the normal is +z, so an outward direction of -z
    // stores a, c, b.
    if (Dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

void MeshBuilder::QuadFace(int a, int b, int c, int d, Vec3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
}

void MeshBuilder::Strip(const std::vector<int>& rowA, const std::vector<int>& rowB, Vec3 outwardA, Vec3 outwardB) {
    for (size_t k = 0; k + 1 < rowA.size() && k + 1 < rowB.size(); ++k) {
        Vec3 out = (outwardA + outwardB).Normalized();
        Triangle(rowA[k], rowA[k + 1], rowB[k + 1], out);
        Triangle(rowA[k], rowB[k + 1], rowB[k], out);
    }
}

}  // namespace hw
