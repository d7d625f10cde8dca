#include "world/GroundMesh.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Terrain.h"

namespace hw {

void GroundMesh::Awake() {
    auto* terrain = GetComponent<Terrain>();
    auto* collider = GetComponent<MeshCollider>();
    if (!terrain || !collider) {
        faults.Warn(*this, "needs a Terrain and a MeshCollider beside it");
        return;
    }
    // The surface is a grid of heights: kept as that grid, not as its triangles (those are built
    // only when the ground is first drawn).
    TerrainSurface::HeightGrid ground = TerrainSurface::Heights(terrain->terrainData);
    collider->SetHeightGrid(ground.width, ground.length, ground.cellX, ground.cellZ, std::move(ground.heights));
}

void GroundMesh::Reflect(TypeRegistry& types) { types.Component<GroundMesh>("GroundMesh"); }

}  // namespace hw
