#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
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

// Owns the heights it reads (the grid shape keeps only a pointer to them); a moved vector
// keeps its buffer, so the pointer handed to the base stays good.
class OwnedHeightGrid : public btHeightfieldTerrainShape {
public:
    OwnedHeightGrid(int width, int length, std::vector<float> h, float lowest, float highest)
        : btHeightfieldTerrainShape(width, length, h.data(), lowest, highest, 1, false), heights(std::move(h)) {}

    // A truck on a road rides above the land beside it, and the land's box holds every hill
    // of the level, so the world asks for the triangles under each of its parts at every
    // step. When the box asked about lies above every height around it (or below them all),
    // no triangle there can reach it: the answer is none, without building one.
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        if (ClearOfGround(aabbMin, aabbMax)) return;
        btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
    }

private:
    // Whether the box (in the shape's scaled space) lies wholly above or wholly below the
    // heights of the grid points around it: those of every triangle the base would look at.
    bool ClearOfGround(const btVector3& aabbMin, const btVector3& aabbMax) const {
        const btVector3& scale = m_localScaling;
        if (!(scale.x() > 0) || !(scale.y() > 0) || !(scale.z() > 0)) return false;
        // Grid indices: the local point plus half the grid, per unit of cell.
        float x0 = aabbMin.x() / scale.x() + m_localOrigin.x(), x1 = aabbMax.x() / scale.x() + m_localOrigin.x();
        float z0 = aabbMin.z() / scale.z() + m_localOrigin.z(), z1 = aabbMax.z() / scale.z() + m_localOrigin.z();
        if (!(x0 <= x1) || !(z0 <= z1)) return false;  // not a box (NaN): let the base decide
        // Clamped into the grid first, as the base does, then one point more on each side.
        auto range = [](float a, float b, int points, int& first, int& last) {
            float top = static_cast<float>(points - 1);
            first = std::max(0, static_cast<int>(std::floor(std::clamp(a, 0.0f, top))) - 1);
            last = std::min(points - 1, static_cast<int>(std::ceil(std::clamp(b, 0.0f, top))) + 1);
        };
        int i0, i1, j0, j1;
        range(x0, x1, m_heightStickWidth, i0, i1);
        range(z0, z1, m_heightStickLength, j0, j1);
        float lo = heights[static_cast<size_t>(j0) * static_cast<size_t>(m_heightStickWidth) + static_cast<size_t>(i0)];
        float hi = lo;
        for (int j = j0; j <= j1; ++j) {
            const float* row = heights.data() + static_cast<size_t>(j) * static_cast<size_t>(m_heightStickWidth);
            for (int i = i0; i <= i1; ++i) {
                lo = std::min(lo, row[i]);
                hi = std::max(hi, row[i]);
            }
        }
        // The same arithmetic as the vertices the base would make from these heights.
        float top = (hi - m_localOrigin.y()) * scale.y(), bottom = (lo - m_localOrigin.y()) * scale.y();
        return top < aabbMin.y() || bottom > aabbMax.y();
    }

    std::vector<float> heights;
};

}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    gridWidth = gridLength = 0;
    heights.clear();
}

void MeshCollider::SetHeightGrid(int width, int length, float newCellX, float newCellZ, std::vector<float> newHeights) {
    vertices.clear();
    indices.clear();
    gridWidth = width;
    gridLength = length;
    cellX = newCellX;
    cellZ = newCellZ;
    heights = std::move(newHeights);
    lowest = highest = 0;
    if (!heights.empty()) {
        auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        lowest = *lo;
        highest = *hi;
    }
}

Vec3 MeshCollider::ShapeOrigin() const {
    if (!HasHeightGrid()) return {};
    return {0.5f * cellX * static_cast<float>(gridWidth - 1), 0.5f * (lowest + highest),
            0.5f * cellZ * static_cast<float>(gridLength - 1)};
}

std::string MeshCollider::Validate() const {
    if (HasHeightGrid()) {
        if (gridWidth < 2 || gridLength < 2)
            return "the height grid is " + std::to_string(gridWidth) + " by " + std::to_string(gridLength) +
                   " samples, fewer than 2 by 2";
        if (heights.size() != static_cast<size_t>(gridWidth) * static_cast<size_t>(gridLength))
            return "the height grid has " + std::to_string(heights.size()) + " heights, not " +
                   std::to_string(gridWidth) + " by " + std::to_string(gridLength);
        if (!(cellX > 0) || !(cellZ > 0) || !std::isfinite(cellX) || !std::isfinite(cellZ))
            return "the height grid's cells are not a positive size";
        for (size_t i = 0; i < heights.size(); ++i)
            if (!std::isfinite(heights[i])) return "height " + std::to_string(i) + " is not finite";
        return "";
    }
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
    if (HasHeightGrid()) {
        auto* grid = new OwnedHeightGrid(gridWidth, gridLength, heights, lowest, highest);
        grid->setLocalScaling(btVector3(cellX * scale.x, scale.y, cellZ * scale.z));
        // The highest and lowest point of each block of 4 by 4 cells, for rays: a wheel or camera
        // ray above a road then skips the land beside it without looking at its triangles.
        grid->buildAccelerator(4);
        return grid;
    }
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
