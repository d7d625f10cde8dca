#include "platform/physics/MeshCollider.h"

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {

// Owns the triangles it was built from, so the component's arrays may change afterwards.
class OwnedMeshShape : public btBvhTriangleMeshShape {
public:
    explicit OwnedMeshShape(btTriangleMesh* mesh) : btBvhTriangleMeshShape(mesh, true, true), mesh(mesh) {}
    ~OwnedMeshShape() override { delete mesh; }

private:
    btTriangleMesh* mesh;
};

}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
}

std::string MeshCollider::Validate() const {
    if (vertices.size() < 3 || indices.size() < 3) return "the mesh has no triangles";
    if (indices.size() % 3 != 0)
        return "the index list has " + std::to_string(indices.size()) + " entries, not a multiple of 3";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
            return "index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is outside the " +
                   std::to_string(vertices.size()) + " vertices";
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "vertex " + std::to_string(i) + " is not finite";
    }
    return "";
}

btCollisionShape* MeshCollider::CreateShape(Vec3 scale) const {
    auto* mesh = new btTriangleMesh(true, false);
    auto at = [&](int i) {
        const Vec3& v = vertices[static_cast<size_t>(i)];
        return btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    };
    // The vertices as they are, each once, and the triangles by index: asking the mesh to weld
    // duplicates searches every vertex for every corner, which takes seconds on a level's land.
    mesh->preallocateVertices(static_cast<int>(vertices.size() * 3));  // floats: three a vertex
    mesh->preallocateIndices(static_cast<int>(indices.size()));
    for (size_t i = 0; i < vertices.size(); ++i) mesh->findOrAddVertex(at(static_cast<int>(i)), false);
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        mesh->addTriangleIndices(indices[i], indices[i + 1], indices[i + 2]);
    return new OwnedMeshShape(mesh);
}

void MeshCollider::Reflect(TypeRegistry& types) {
    if (!types.Find<Collider>()) Collider::Reflect(types);  // the shared fields come first
    types.Component<MeshCollider>("MeshCollider")
        .Base<Collider>(*types.Find<Collider>())
        .Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices);
}

}  // namespace hw
