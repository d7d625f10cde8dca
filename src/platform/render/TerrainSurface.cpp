/*
 * Turns a terrain's height samples into a triangle mesh, or into the bare grid of heights. Both
 * take their dimensions from one helper and their heights from the same samples, row by row, so
 * vertex i of the mesh and entry i of the height grid are the same point. The mesh gets all its
 * vertices first and its indices chunk by chunk after them, which makes each chunk one unbroken
 * index range that can be drawn alone.
 */
#include "platform/render/TerrainSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/render/TerrainData.h"

namespace hw {

namespace {

// The grid of vertices of the surface of `data`; false when its size is not positive.
bool GridOf(const TerrainData& data, int& w, int& l, float& dx, float& dz) {
    const Vec3 size = data.size;
    // The negated comparisons also turn away NaN. Nothing has been written to the outputs at this
    // point, so callers keep the zeros they started with.
    if (!(size.x > 0) || !(size.z > 0) || !std::isfinite(size.x) || !std::isfinite(size.z)) return false;
    w = data.hasHeights() ? data.sampleGridWidth() : TerrainSurface::FlatCells + 1;
    l = data.hasHeights() ? data.sampleGridLength() : TerrainSurface::FlatCells + 1;
    // Samples lie on both edges, so there is one cell fewer than samples: a flat terrain 500 wide
    // has 17 vertices and cells of 500 / 16 = 31.25.
    dx = size.x / static_cast<float>(w - 1);
    dz = size.z / static_cast<float>(l - 1);
    return true;
}

}  // namespace

TerrainSurface::HeightGrid TerrainSurface::Heights(const TerrainData& data) {
    HeightGrid g;
    if (!GridOf(data, g.width, g.length, g.cellX, g.cellZ)) return g;
    g.heights.reserve(static_cast<size_t>(g.width) * static_cast<size_t>(g.length));
    for (int z = 0; z < g.length; ++z)
        for (int x = 0; x < g.width; ++x) g.heights.push_back(data.Sample(x, z));
    return g;
}

TerrainSurface TerrainSurface::Build(const TerrainData& data) {
    TerrainSurface s;
    s.mesh.name = "terrain";
    int w = 0, l = 0;
    float dx = 0, dz = 0;
    if (!GridOf(data, w, l, dx, dz)) return s;
    s.width = w;
    s.length = l;
    s.cellX = dx;
    s.cellZ = dz;
    auto& v = s.mesh.vertices;
    auto& n = s.mesh.normals;
    auto& uv = s.mesh.uv;
    v.reserve(static_cast<size_t>(w) * static_cast<size_t>(l));
    for (int z = 0; z < l; ++z)
        for (int x = 0; x < w; ++x) {
            v.push_back({static_cast<float>(x) * dx, data.Sample(x, z), static_cast<float>(z) * dz});
            // The slope from the neighbouring samples (one-sided at the edges).
            float sx = (data.Sample(x + 1, z) - data.Sample(x - 1, z)) /
                       (dx * static_cast<float>(std::min(x + 1, w - 1) - std::max(x - 1, 0)));
            float sz = (data.Sample(x, z + 1) - data.Sample(x, z - 1)) /
                       (dz * static_cast<float>(std::min(z + 1, l - 1) - std::max(z - 1, 0)));
            // For a surface y = h(x, z) the upward normal is (-dh/dx, 1, -dh/dz); level ground
            // gives (0, 1, 0).
            n.push_back(Vec3{-sx, 1, -sz}.Normalized());
            uv.push_back(
                {static_cast<float>(x) / static_cast<float>(w - 1), static_cast<float>(z) / static_cast<float>(l - 1)});
        }
    auto index = [w](int x, int z) { return z * w + x; };
    for (int cz = 0; cz < l - 1; cz += ChunkCells)
        for (int cx = 0; cx < w - 1; cx += ChunkCells) {
            Chunk c;
            c.first = static_cast<int>(s.mesh.indices.size());
            // The last chunk along a side may be smaller: 20 samples make 19 cells, cut into
            // chunks of 16 and 3.
            const int x1 = std::min(cx + ChunkCells, w - 1), z1 = std::min(cz + ChunkCells, l - 1);
            Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (int z = cz; z < z1; ++z)
                for (int x = cx; x < x1; ++x) {
                    int a = index(x, z), b = index(x + 1, z), cc = index(x, z + 1), d = index(x + 1, z + 1);
                    // Clockwise seen from above (+y): the game's front-face winding; the two
                    // triangles meet on the diagonal from b to cc, as TerrainData::HeightAt reads them.
                    s.mesh.indices.insert(s.mesh.indices.end(), {a, cc, b, b, cc, d});
                }
            // The bounds take in the far row and column (hence <=), because the triangles of the
            // last cells use those vertices; neighbouring chunks share them.
            for (int z = cz; z <= z1; ++z)
                for (int x = cx; x <= x1; ++x) {
                    const Vec3& p = v[static_cast<size_t>(index(x, z))];
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
            c.count = static_cast<int>(s.mesh.indices.size()) - c.first;
            c.center = (lo + hi) * 0.5f;
            // Half the box's diagonal, so the sphere reaches its corners.
            c.radius = (hi - lo).Length() * 0.5f;
            s.chunks.push_back(c);
        }
    return s;
}

}  // namespace hw
