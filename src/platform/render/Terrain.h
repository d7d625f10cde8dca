#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/TerrainData.h"
#include "platform/render/TerrainSurface.h"

namespace hw {

class TypeRegistry;

// The level's ground. Its data is its own (a copy of the object copies it), so repainting
// one level's terrain never touches another's.
class Terrain : public Component {
public:
    Terrain() = default;
    // Copies the data, never the triangles built from it.
    Terrain(const Terrain& other);
    ~Terrain() override;

    TerrainData terrainData;
    bool castShadows = true;

    // The ground's triangles, built from the heights on first use and again after they change.
    const TerrainSurface& surface();

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    std::unique_ptr<TerrainSurface> built;
    unsigned builtRevision = 0;
    Vec3 builtSize;
};

}  // namespace hw
