/*
 * Checks how a mesh's index list is divided into sub-mesh ranges, and that Validate refuses starts
 * that cannot divide it. Both tests use the same nine indices and vary the starts alone.
 */
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

namespace hw {
namespace {

// Three triangles over four vertices, split into sub-meshes as each case says.
Mesh ThreeTriangles(std::vector<int> starts) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    m.indices = {0, 1, 2, 0, 2, 3, 1, 2, 3};
    m.subMeshStarts = std::move(starts);
    return m;
}

TEST(MeshTest, SubMeshesSplitTheTrianglesForTheMaterialSlots) {
    struct Case {
        std::vector<int> starts;
        std::vector<std::pair<int, int>> ranges;
    };
    // Starts are offsets into the index list, and the first sub-mesh begins at 0 without being
    // listed, so n starts give n + 1 ranges of (first, count): {3} over 9 indices gives (0, 3) and
    // (3, 6).
    for (const Case& c : {Case{{}, {{0, 9}}}, Case{{3}, {{0, 3}, {3, 6}}}, Case{{3, 6}, {{0, 3}, {3, 3}, {6, 3}}},
                          // An empty sub-mesh is allowed: its slot draws nothing.
                          Case{{9}, {{0, 9}, {9, 0}}}, Case{{3, 3}, {{0, 3}, {3, 0}, {3, 6}}}}) {
        Mesh m = ThreeTriangles(c.starts);
        EXPECT_EQ(m.Validate(), "");
        ASSERT_EQ(m.subMeshCount(), static_cast<int>(c.ranges.size()));
        for (int i = 0; i < m.subMeshCount(); ++i) EXPECT_EQ(m.SubMeshRange(i), c.ranges[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(m.SubMeshRange(m.subMeshCount()).second, 0);  // no such slot: nothing
        EXPECT_EQ(m.SubMeshRange(-1).second, 0);
    }
}

TEST(MeshTest, SubMeshStartsOutsideWholeTrianglesInOrderAreRefused) {
    // 4 falls inside a triangle, 12 lies past the 9 indices, {6, 3} runs backwards and -3 is
    // before the list.
    for (const std::vector<int>& starts :
         {std::vector<int>{4}, std::vector<int>{12}, std::vector<int>{6, 3}, std::vector<int>{-3}}) {
        const std::string problem = ThreeTriangles(starts).Validate();
        EXPECT_NE(problem.find("sub-mesh"), std::string::npos) << starts[0] << ": " << problem;
    }
}

}  // namespace
}  // namespace hw
