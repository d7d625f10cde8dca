/*
 * Merges the paint of two ground layers when the level starts, in a direction chosen by comparing
 * the current level with the first winter level. Start and the space key both go through Repaint,
 * which resolves the terrain and logs a failure. UpdateTerrainTexture fetches the whole alpha map,
 * edits it and writes it back in one call.
 */
#include "world/AdjustTerrain.h"

#include <algorithm>

#include "facts/LevelFacts.h"
#include "frontend/SelectLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Terrain.h"

namespace hw {

bool AdjustTerrain::UpdateTerrainTexture(TerrainData& terrainData, int textureNumberFrom, int textureNumberTo) {
    int layers = terrainData.alphamapLayers();
    if (textureNumberFrom < 0 || textureNumberFrom >= layers || textureNumberTo < 0 || textureNumberTo >= layers)
        return false;
    // With equal indices `to` and `from` below would be the same float, and the zeroing would wipe
    // the layer. The range check comes first, so an equal but invalid pair still returns false.
    if (textureNumberFrom == textureNumberTo) return true;  // nothing to move
    AlphaMap map = terrainData.GetAlphamaps(0, 0, terrainData.alphamapWidth(), terrainData.alphamapHeight());
    for (int x = 0; x < map.width(); ++x)
        for (int y = 0; y < map.height(); ++y) {
            float& to = map.At(x, y, textureNumberTo);
            float& from = map.At(x, y, textureNumberFrom);
            // The larger weight is kept, not the sum: from 0.7 and to 0.2 become to 0.7 and from
            // 0.
            to = std::max(from, to);
            from = 0;
        }
    return terrainData.SetAlphamaps(0, 0, map);
}

void AdjustTerrain::Repaint(int from, int to) {
    Terrain* terrain = EnvTerrain.Get();
    if (!terrain) {
        faults.Warn(*this, "EnvTerrain is not set; the ground is not repainted");
        return;
    }
    if (!UpdateTerrainTexture(terrain->terrainData, from, to))
        faults.Warn(*this, "the terrain of " + terrain->gameObject()->Path() + " has " +
                               std::to_string(terrain->terrainData.alphamapLayers()) + " ground layers; layers " +
                               std::to_string(from) + " and " + std::to_string(to) + " are needed");
}

void AdjustTerrain::Start() {
    Engine& e = engine();
    e.log.Info("enter in start");
    if (SelectLevel::Current() < LevelFacts::FirstWinter) {
        Repaint(1, 0);
    } else {
        Repaint(0, 1);
        e.log.Info("terain texture changed");
    }
}

void AdjustTerrain::Update() {
    // After a winter repaint layer 0 is already empty, so the key changes nothing there.
    if (engine().input.GetKeyDown("Space")) Repaint(0, 1);
}

void AdjustTerrain::Reflect(TypeRegistry& types) {
    types.Component<AdjustTerrain>("AdjustTerrain").Field("EnvTerrain", &AdjustTerrain::EnvTerrain);
}

}  // namespace hw
