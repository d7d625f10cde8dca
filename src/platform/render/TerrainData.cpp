#include "platform/render/TerrainData.h"

#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace hw {

TerrainData::TerrainData() : layers(2) { ResetAlphamaps(); }

AlphaMap TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > map.width() - width || y > map.height() - height)
        return {};
    AlphaMap block(width, height, map.layers());
    for (int by = 0; by < height; ++by)
        for (int bx = 0; bx < width; ++bx)
            for (int l = 0; l < map.layers(); ++l) block.At(bx, by, l) = map.At(x + bx, y + by, l);
    return block;
}

bool TerrainData::SetAlphamaps(int x, int y, const AlphaMap& block) {
    if (block.empty() || block.layers() != map.layers()) return false;
    if (x < 0 || y < 0 || x > map.width() - block.width() || y > map.height() - block.height()) return false;
    for (int by = 0; by < block.height(); ++by)
        for (int bx = 0; bx < block.width(); ++bx)
            for (int l = 0; l < map.layers(); ++l) map.At(x + bx, y + by, l) = block.At(bx, by, l);
    return true;
}

std::string TerrainData::ResetAlphamaps() {
    if (alphamapResolution < 1 || alphamapResolution > MaxResolution)
        return "alphamapResolution is 1 to " + std::to_string(MaxResolution);
    if (layers.empty()) return "a terrain needs at least one layer";
    const int n = static_cast<int>(layers.size());
    if (!fill.empty() && static_cast<int>(fill.size()) != n)
        return "fill has " + std::to_string(fill.size()) + " weights for " + std::to_string(n) + " layers";
    const size_t cells = static_cast<size_t>(alphamapResolution) * static_cast<size_t>(alphamapResolution);
    if (!weights.empty() && weights.size() != cells * static_cast<size_t>(n))
        return "weights has " + std::to_string(weights.size()) + " entries, the map needs " +
               std::to_string(cells * static_cast<size_t>(n)) + " (" + std::to_string(alphamapResolution) + " x " +
               std::to_string(alphamapResolution) + " cells x " + std::to_string(n) + " layers)";
    for (const auto* list : {&fill, &weights})
        for (float w : *list)
            if (!std::isfinite(w) || w < 0) return "weights are finite and 0 or more";
    AlphaMap built(alphamapResolution, alphamapResolution, n);
    if (!weights.empty()) {
        built.data() = weights;
    } else {
        for (size_t c = 0; c < cells; ++c)
            for (int l = 0; l < n; ++l)
                built.data()[c * static_cast<size_t>(n) + static_cast<size_t>(l)] =
                    fill.empty() ? (l == 0 ? 1.0f : 0.0f) : fill[static_cast<size_t>(l)];
    }
    map = std::move(built);
    return {};
}

void TerrainLayer::Reflect(TypeRegistry& types) {
    types.Record<TerrainLayer>("TerrainLayer")
        .Field("diffuseTexture", &TerrainLayer::diffuseTexture)
        .Field("tileSize", &TerrainLayer::tileSize);
}

void TerrainData::Reflect(TypeRegistry& types) {
    if (!types.Find<TerrainLayer>()) TerrainLayer::Reflect(types);
    types.Record<TerrainData>("TerrainData")
        .Field("size", &TerrainData::size)
        .Field("alphamapResolution", &TerrainData::alphamapResolution)
        .Field("layers", &TerrainData::layers)
        .Field("fill", &TerrainData::fill)
        .Field("weights", &TerrainData::weights)
        .Property<int>("alphamapWidth", [](const TerrainData& t) { return t.alphamapWidth(); })
        .Property<int>("alphamapHeight", [](const TerrainData& t) { return t.alphamapHeight(); })
        .Property<int>("alphamapLayers", [](const TerrainData& t) { return t.alphamapLayers(); });
}

}  // namespace hw
