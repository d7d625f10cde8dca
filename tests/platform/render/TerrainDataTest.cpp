#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/render/TerrainData.h"
#include "platform/render/TerrainSurface.h"

namespace hw {
namespace {

// A 4 x 3 grid over 30 x 20 m (10 m cells), each sample its own height so a wrong index shows.
TerrainData Hills() {
    TerrainData t;
    t.size = {30, 10, 20};
    t.heightmapWidth = 4;
    t.heightmapLength = 3;
    t.heights = TerrainData::EncodeHeights({0, 1, 2, 3,            // z = 0
                                            4, 5.5f, 6, 7,         // z = 10
                                            8, 9, 9.99f, 0.01f});  // z = 20
    EXPECT_EQ(t.ResetHeights(), "");
    return t;
}

TEST(TerrainDataTest, HeightsReadBackOnTheDrawnTriangles) {
    TerrainData t = Hills();
    ASSERT_TRUE(t.hasHeights());
    EXPECT_FLOAT_EQ(t.Sample(1, 1), 5.5f);
    EXPECT_FLOAT_EQ(t.Sample(2, 2), 9.99f);
    EXPECT_FLOAT_EQ(t.Sample(3, 2), 0.01f);
    EXPECT_FLOAT_EQ(t.MinHeight(), 0);
    EXPECT_FLOAT_EQ(t.MaxHeight(), 9.99f);
    struct Case {
        const char* what;
        float x, z, height;
    } cases[] = {
        {"a sample", 10, 10, 5.5f},
        {"the far corner", 30, 20, 0.01f},
        // In the cell from (0, 0) to (10, 10): corners 0, 1 (+x), 4 (+z), 5.5 (both); split on
        // the diagonal from (+x, -z) to (-x, +z).
        {"near the first corner", 2, 3, 0 + 1 * 0.2f + 4 * 0.3f},
        {"on the diagonal", 5, 5, 2.5f},
        {"near the opposite corner", 8, 9, 5.5f + (4 - 5.5f) * 0.2f + (1 - 5.5f) * 0.1f},
        // Outside the terrain: the nearest edge.
        {"before the first row", 10, -50, 1},
        {"beyond the last column", 99, 10, 7},
    };
    for (const auto& c : cases) EXPECT_NEAR(t.HeightAt(c.x, c.z), c.height, 1e-4f) << c.what;

    // No heights: a flat terrain at its origin.
    TerrainData flat;
    EXPECT_EQ(flat.ResetHeights(), "");
    EXPECT_FALSE(flat.hasHeights());
    EXPECT_EQ(flat.HeightAt(100, 100), 0);
}

TEST(TerrainDataTest, HeightsThatDoNotFitTheGridAreRefusedAndTheOldOnesKept) {
    struct Case {
        const char* what;
        int width, length;
        std::string heights;
        const char* message;
    } cases[] = {
        {"fewer samples than the grid", 4, 3, TerrainData::EncodeHeights(std::vector<float>(11, 1.0f)),
         "heights holds 11 samples, the 4 x 3 heightmap needs 12"},
        {"more samples than the grid", 2, 2, TerrainData::EncodeHeights(std::vector<float>(5, 1.0f)),
         "heights holds 5 samples, the 2 x 2 heightmap needs 4"},
        {"no heights for a grid", 2, 2, "", "heights holds 0 samples, the 2 x 2 heightmap needs 4"},
        {"not base64", 2, 2, "AAAA AAAA!", "heights is not base64 text"},
        {"a grid one sample wide", 1, 5, TerrainData::EncodeHeights(std::vector<float>(5, 1.0f)),
         "heightmapWidth and heightmapLength are 2 to 2048 samples"},
        {"heights without a grid", 0, 0, TerrainData::EncodeHeights({1, 2}), "heights are given but heightmapWidth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TerrainData t = Hills();
        t.heightmapWidth = c.width;
        t.heightmapLength = c.length;
        t.heights = c.heights;
        EXPECT_NE(t.ResetHeights().find(c.message), std::string::npos) << t.ResetHeights();
        EXPECT_FLOAT_EQ(t.Sample(1, 1), 5.5f);
    }
}

TEST(TerrainDataTest, EncodedHeightsKeepCentimetresAndClampToTheirRange) {
    TerrainData t;
    t.size = {10, 700, 10};
    t.heightmapWidth = 3;
    t.heightmapLength = 2;
    t.heights = TerrainData::EncodeHeights({0.004f, 0.006f, 123.45f, 655.35f, -5, 1000});
    ASSERT_EQ(t.ResetHeights(), "");
    const float want[] = {0, 0.01f, 123.45f, 655.35f, 0, 655.35f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(t.Sample(i % 3, i / 3), want[i], 1e-3f) << i;
}

TEST(TerrainDataTest, TheSurfaceIsTheHeightGridInChunksFacingUp) {
    // 40 x 20 cells (41 x 21 samples), so the chunks of 16 cells do not divide it evenly.
    TerrainData t;
    t.size = {400, 50, 100};
    t.heightmapWidth = 41;
    t.heightmapLength = 21;
    std::vector<float> h;
    for (int z = 0; z < 21; ++z)
        for (int x = 0; x < 41; ++x) h.push_back(10 + 8 * std::sin(x * 0.4f) * std::cos(z * 0.3f));
    t.heights = TerrainData::EncodeHeights(h);
    ASSERT_EQ(t.ResetHeights(), "");
    TerrainSurface s = TerrainSurface::Build(t);
    const Mesh& m = s.mesh;
    EXPECT_EQ(m.Validate(), "");
    ASSERT_EQ(m.vertices.size(), 41u * 21);
    EXPECT_EQ(m.triangleCount(), 40 * 20 * 2);
    // Every triangle in exactly one chunk, and each chunk's sphere holds its triangles.
    ASSERT_EQ(s.chunks.size(), 3u * 2);
    std::set<int> seen;
    for (const auto& c : s.chunks)
        for (int i = c.first; i < c.first + c.count; ++i) {
            if (i % 3 == 0) EXPECT_TRUE(seen.insert(i / 3).second) << "triangle " << i / 3 << " twice";
            EXPECT_LE(Distance(m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(i)])], c.center),
                      c.radius + 1e-3f);
        }
    EXPECT_EQ(seen.size(), static_cast<size_t>(m.triangleCount()));
    // Facing up, and on the heights the terrain reads back: a triangle's middle is where
    // HeightAt puts the ground.
    for (int tri = 0; tri < m.triangleCount(); ++tri) {
        Vec3 a = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(tri * 3)])];
        Vec3 b = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(tri * 3 + 1)])];
        Vec3 c = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(tri * 3 + 2)])];
        ASSERT_GT(Cross(b - a, c - a).y, 0) << "triangle " << tri;
        Vec3 mid = (a + b + c) / 3.0f;
        ASSERT_NEAR(t.HeightAt(mid.x, mid.z), mid.y, 1e-3f) << "triangle " << tri;
    }
    for (const Vec3& n : m.normals) EXPECT_GT(n.y, 0.5f);

    // A terrain without heights is a flat grid over its size.
    TerrainData flat;
    flat.size = {500, 60, 300};
    TerrainSurface f = TerrainSurface::Build(flat);
    EXPECT_EQ(f.mesh.triangleCount(), TerrainSurface::FlatCells * TerrainSurface::FlatCells * 2);
    EXPECT_EQ(f.mesh.boundsMax().x, 500);
    EXPECT_EQ(f.mesh.boundsMax().z, 300);
    EXPECT_EQ(f.mesh.boundsMax().y, 0);
}

// What the wheels roll on is the grid the drawn ground is made of, without building its
// triangles: the same size, spacing and heights, for a hilly, a flat and an empty terrain.
TEST(TerrainDataTest, TheHeightGridIsTheSurfacesVertices) {
    TerrainData hills;
    hills.size = {300, 40, 120};
    hills.heightmapWidth = 5;
    hills.heightmapLength = 3;
    hills.heights = TerrainData::EncodeHeights({0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24});
    ASSERT_EQ(hills.ResetHeights(), "");
    TerrainData flat;
    flat.size = {500, 60, 300};
    TerrainData empty;
    empty.size = {0, 10, 100};
    const std::pair<const char*, const TerrainData*> cases[] = {{"hills", &hills}, {"flat", &flat}, {"empty", &empty}};
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        const TerrainSurface s = TerrainSurface::Build(*data);
        const TerrainSurface::HeightGrid g = TerrainSurface::Heights(*data);
        EXPECT_EQ(g.width, s.width);
        EXPECT_EQ(g.length, s.length);
        EXPECT_EQ(g.cellX, s.cellX);
        EXPECT_EQ(g.cellZ, s.cellZ);
        ASSERT_EQ(g.heights.size(), s.mesh.vertices.size());
        for (size_t i = 0; i < g.heights.size(); ++i) ASSERT_EQ(g.heights[i], s.mesh.vertices[i].y) << i;
    }
    EXPECT_EQ(TerrainSurface::Heights(hills).heights[7], 12);  // row 1, column 2
}

}  // namespace
}  // namespace hw
