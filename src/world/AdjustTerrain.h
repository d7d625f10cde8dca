#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/FaultLog.h"

namespace hw {

class Terrain;
class TerrainData;
class TypeRegistry;

// Repaints the level's ground for the season: summer levels (below 16) move all paint of
// ground layer 1 into layer 0, winter levels the other way round.
class AdjustTerrain : public Component {
public:
    Ref<Terrain> EnvTerrain;

    void Start() override;
    void Update() override;  // the space key moves layer 0's paint into layer 1

    // Moves the paint of layer `textureNumberFrom` into layer `textureNumberTo` over the
    // whole alpha map: each cell keeps the larger of the two weights in `to` and none in
    // `from`; the other layers stay as they are. False, changing nothing, when the map has
    // no such layers.
    static bool UpdateTerrainTexture(TerrainData& terrainData, int textureNumberFrom, int textureNumberTo);

    static void Reflect(TypeRegistry& types);

private:
    void Repaint(int from, int to);
    FaultLog faults;
};

}  // namespace hw
