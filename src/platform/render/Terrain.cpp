#include "platform/render/Terrain.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void Terrain::Reflect(TypeRegistry& types) {
    if (!types.Find<TerrainData>()) TerrainData::Reflect(types);
    types.Component<Terrain>("Terrain")
        .Field("terrainData", &Terrain::terrainData)
        .Field("castShadows", &Terrain::castShadows);
}

}  // namespace hw
