#pragma once
#include "platform/core/Component.h"
#include "platform/render/TerrainData.h"

namespace hw {

class TypeRegistry;

// The level's ground. Its data is its own (a copy of the object copies it), so repainting
// one level's terrain never touches another's.
class Terrain : public Component {
public:
    TerrainData terrainData;
    bool castShadows = true;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
