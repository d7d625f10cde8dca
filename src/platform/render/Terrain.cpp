/*
 * Keeps the ground triangles built from a terrain's data and rebuilds them when the heights or the
 * horizontal size differ from those last used.
 */
#include "platform/render/Terrain.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

Terrain::Terrain(const Terrain& other)
    : Component(other), terrainData(other.terrainData), castShadows(other.castShadows) {}

Terrain::~Terrain() = default;

const TerrainSurface& Terrain::surface() {
    const Vec3 size = terrainData.size;
    if (!built || builtRevision != terrainData.heightsRevision() || builtSize.x != size.x || builtSize.z != size.z) {
        // Replaces the old surface, so a reference got from an earlier call must not be used after
        // a rebuild.
        built = std::make_unique<TerrainSurface>(TerrainSurface::Build(terrainData));
        builtRevision = terrainData.heightsRevision();
        builtSize = size;
    }
    return *built;
}

void Terrain::Reflect(TypeRegistry& types) {
    if (!types.Find<TerrainData>()) TerrainData::Reflect(types);
    types.Component<Terrain>("Terrain")
        .Field("terrainData", &Terrain::terrainData)
        .Field("castShadows", &Terrain::castShadows);
}

}  // namespace hw
