#pragma once
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/render/AlphaMap.h"
#include "platform/render/Texture.h"

namespace hw {

class TypeRegistry;

// One ground texture of a terrain.
struct TerrainLayer {
    Texture* diffuseTexture = nullptr;
    Vec2 tileSize{15, 15};   // world units one repeat of the texture covers

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

// A terrain's ground: its size and the alpha map that blends its layers. The map is square
// (`alphamapResolution` cells a side) with one weight per layer in each cell; weights are
// not forced to sum to 1. Changes live in memory only.
class TerrainData {
public:
    TerrainData();

    Vec3 size{500, 60, 500};
    int alphamapResolution = 16;
    std::vector<TerrainLayer> layers;   // the default terrain has two
    // The paint the terrain starts with, as scene data gives it: `fill` is one weight per
    // layer for every cell (default: all of layer 0), `weights` a whole map (cells x fastest,
    // a cell's layers together) that replaces it.
    std::vector<float> fill;
    std::vector<float> weights;

    static constexpr int MaxResolution = 4096;

    int alphamapWidth() const { return map.width(); }
    int alphamapHeight() const { return map.height(); }
    int alphamapLayers() const { return map.layers(); }

    // A copy of the cells from (x, y), `width` by `height`, with every layer; an empty map
    // when the block does not lie inside the terrain.
    AlphaMap GetAlphamaps(int x, int y, int width, int height) const;
    // Writes a block back at (x, y). False, changing nothing, when the block does not lie
    // inside the terrain or has another number of layers.
    bool SetAlphamaps(int x, int y, const AlphaMap& block);

    // Rebuilds the map from the resolution, layers and start paint; returns what is wrong
    // with them (and leaves the map as it was) or an empty string.
    std::string ResetAlphamaps();

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    AlphaMap map;
};

// Read as a record, then checked and built: a bad size or paint list fails with its key.
template <> struct FieldCodec<TerrainData> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, TerrainData& out, LoadContext& ctx) {
        LoadRecord(std::type_index(typeid(TerrainData)), &out, j, ctx);
        if (std::string err = out.ResetAlphamaps(); !err.empty()) ctx.Fail(err);
    }
    static Value Get(const TerrainData& t) { return Value(RecordRef{const_cast<TerrainData*>(&t), &typeid(TerrainData)}); }
    static bool Set(TerrainData&, const Value&) { return false; }
};

}  // namespace hw
