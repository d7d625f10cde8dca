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
    Vec2 tileSize{15, 15};  // world units one repeat of the texture covers

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

// A terrain's ground: its size, its heights and the alpha map that blends its layers. The
// heights are a grid of samples spread evenly over the terrain's x and z size, each between
// 0 and the size's y above the terrain's origin; no heights is a flat terrain. The map is
// square (`alphamapResolution` cells a side) with one weight per layer in each cell; weights
// are not forced to sum to 1. Changes live in memory only.
class TerrainData {
public:
    TerrainData();

    Vec3 size{500, 60, 500};
    int alphamapResolution = 16;
    std::vector<TerrainLayer> layers;  // the default terrain has two
    // The paint the terrain starts with, as scene data gives it: `fill` is one weight per
    // layer for every cell (default: all of layer 0), `weights` a whole map (cells x fastest,
    // a cell's layers together) that replaces it.
    std::vector<float> fill;
    std::vector<float> weights;
    // The height grid: `heightmapWidth` samples along x by `heightmapLength` along z (both 0
    // for a flat terrain), given as `heights`, the samples x fastest, each a little-endian
    // 16-bit count of centimetres, the whole encoded in base64 (the level files stay small).
    int heightmapWidth = 0;
    int heightmapLength = 0;
    std::string heights;

    static constexpr int MaxResolution = 4096;
    static constexpr int MaxHeightmapSamples = 2048;  // a side of the height grid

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

    // Decodes the height grid; returns what is wrong with it (and leaves the heights as they
    // were) or an empty string.
    std::string ResetHeights();
    bool hasHeights() const { return !samples.empty(); }
    // The height grid in use (what the last accepted heights were decoded for).
    int sampleGridWidth() const { return sampleWidth; }
    int sampleGridLength() const { return sampleLength; }
    // Sample (x, z) of the grid in metres above the origin (0 on a flat terrain).
    float Sample(int x, int z) const;
    // The ground's height at (x, z) in the terrain's own space, on the very triangles that are
    // drawn and collided with (each grid cell split from its (+x, -z) to its (-x, +z) corner);
    // outside the terrain the nearest edge's height.
    float HeightAt(float x, float z) const;
    // The lowest and highest sample (0 and 0 on a flat terrain).
    float MinHeight() const;
    float MaxHeight() const;
    // Bumped whenever the heights change, so a surface built from them knows it is stale.
    unsigned heightsRevision() const { return revision; }

    // The `heights` text for samples in metres (rounded to centimetres, clamped to 0..655.35).
    static std::string EncodeHeights(const std::vector<float>& metres);

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    AlphaMap map;
    std::vector<float> samples;             // metres, x fastest
    int sampleWidth = 0, sampleLength = 0;  // the grid `samples` was decoded for
    unsigned revision = 0;
};

// Read as a record, then checked and built: a bad size or paint list fails with its key.
template <>
struct FieldCodec<TerrainData> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, TerrainData& out, LoadContext& ctx) {
        LoadRecord(std::type_index(typeid(TerrainData)), &out, j, ctx);
        if (std::string err = out.ResetAlphamaps(); !err.empty()) ctx.Fail(err);
        if (std::string err = out.ResetHeights(); !err.empty()) ctx.Fail(err);
    }
    static Value Get(const TerrainData& t) {
        return Value(RecordRef{const_cast<TerrainData*>(&t), &typeid(TerrainData)});
    }
    static bool Set(TerrainData&, const Value&) { return false; }
};

}  // namespace hw
