#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace hw {

class TerrainData;

// The ground of a terrain as triangles, in the terrain's own space: a vertex per height sample
// (a flat grid when the terrain has no heights), cut into square chunks that are drawn or
// skipped one by one. What the wheels roll on is built from the same triangles as what is seen.
class TerrainSurface {
public:
    struct Chunk {
        Vec3 center;  // of the chunk's bounding sphere, in the terrain's space
        float radius = 0;
        int first = 0;  // first index in the mesh
        int count = 0;  // indices
    };

    static constexpr int ChunkCells = 16;  // grid cells a side of one chunk
    static constexpr int FlatCells = 16;   // grid cells a side of a terrain with no heights

    // Builds the surface of `data` (an empty mesh when its size is not positive).
    static TerrainSurface Build(const TerrainData& data);

    // The heights of the vertices Build makes, without the triangles: what the wheels roll on
    // needs only these.
    struct HeightGrid {
        int width = 0, length = 0;
        float cellX = 0, cellZ = 0;
        std::vector<float> heights;  // `width` by `length`, row by row along x then z
    };
    static HeightGrid Heights(const TerrainData& data);

    Mesh mesh;
    std::vector<Chunk> chunks;
    // The grid of samples the mesh is made of: `width` by `length` vertices, row by row along
    // x then z, `cellX` and `cellZ` apart (0 for an empty mesh).
    int width = 0, length = 0;
    float cellX = 0, cellZ = 0;
};

}  // namespace hw
