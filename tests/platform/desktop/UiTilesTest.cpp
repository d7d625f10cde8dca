#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/UiTiles.h"

namespace hw {
namespace {

constexpr int T = UiTiles::TileSize;

// The covered tiles as rows of '#' and '.', top row first: what a box covers reads at a glance.
std::string Picture(const UiTiles& tiles) {
    std::string s;
    for (int r = 0; r < tiles.rows(); ++r) {
        for (int c = 0; c < tiles.columns(); ++c) s += tiles.Covered(c, r) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// A box covers every tile it touches and nothing past its edges; what lies off the window
// covers nothing there. On a window of 4 x 3 tiles, the last column and row partial.
TEST(UiTilesTest, BoxesCoverTheTilesTheyTouch) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        const char* covered;
    };
    const float W = 3 * T + 10, H = 2 * T + 5;
    for (const Case& c : {
             Case{"inside one tile", 3, 4, 20, 20, "#...\n....\n....\n"},
             Case{"ends on a tile's edge", 0, 0, T, T, "#...\n....\n....\n"},
             Case{"one pixel past the edge", 0, 0, T + 1, T, "##..\n....\n....\n"},
             Case{"across four tiles", T - 1, T - 1, T + 1, T + 1, "##..\n##..\n....\n"},
             Case{"the part tiles at the corner", W - 2, H - 2, W, H, "....\n....\n...#\n"},
             Case{"partly off the top-left", -50, -50, 5, 5, "#...\n....\n....\n"},
             Case{"partly off the bottom-right", W - 1, H - 1, W + 500, H + 500, "....\n....\n...#\n"},
             Case{"wholly off the window", W + 1, 0, W + 40, 10, "....\n....\n....\n"},
             Case{"a line across the window", -1, T + 3, W + 1, T + 4, "....\n####\n....\n"},
             Case{"empty", 10, 10, 10, 20, "....\n....\n....\n"},
             Case{"inverted", 20, 20, 10, 10, "....\n....\n....\n"},
         }) {
        UiTiles tiles;
        tiles.Reset(static_cast<int>(W), static_cast<int>(H));
        tiles.Cover(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Picture(tiles), c.covered) << c.name;
    }
}

// The window's last pass draws each run once: the runs must lay every pixel of the window
// exactly once (else a hole, or a pixel the UI is blended over twice), each run all covered or
// all clear as its tiles are, in GL's rows from the bottom, and no two neighbours in a row alike
// (as few draws as the tiles allow).
TEST(UiTilesTest, RunsLayEveryPixelOnceAsItsTileIs) {
    struct Case {
        int width, height;
        std::vector<std::vector<float>> boxes;
    };
    for (const Case& c : {
             Case{1, 1, {}},
             Case{T, T, {{0, 0, 1, 1}}},
             Case{3 * T + 10, 2 * T + 5, {{T + 2, 0, 2 * T + 3, 4}, {0, 2 * T, 5, 2 * T + 5}}},
             Case{640, 360, {{0, 0, 640, 40}, {250, 290, 390, 350}, {600, 300, 630, 350}}},
             Case{1000, 700, {{-10, -10, 2000, 2000}}},
         }) {
        UiTiles tiles;
        tiles.Reset(c.width, c.height);
        for (const auto& b : c.boxes) tiles.Cover(b[0], b[1], b[2], b[3]);
        std::vector<int> laid(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), 0);
        const std::vector<UiTiles::Run> runs = tiles.Runs();
        for (size_t i = 0; i < runs.size(); ++i) {
            const UiTiles::Run& r = runs[i];
            ASSERT_GT(r.width, 0);
            ASSERT_GT(r.height, 0);
            ASSERT_LE(r.x + r.width, c.width);
            ASSERT_LE(r.y + r.height, c.height);
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) {
                    ++laid[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)];
                    // GL's row y is the UI's row height - 1 - y.
                    ASSERT_EQ(r.covered, tiles.Covered(x / T, (c.height - 1 - y) / T))
                        << c.width << "x" << c.height << " at " << x << "," << y;
                }
            if (i > 0 && runs[i - 1].y == r.y) EXPECT_NE(runs[i - 1].covered, r.covered) << "neighbours alike";
        }
        for (size_t p = 0; p < laid.size(); ++p)
            ASSERT_EQ(laid[p], 1) << c.width << "x" << c.height << " pixel " << p % c.width << "," << p / c.width;
    }
}

// A new size forgets what the old one covered; covering all leaves nothing for the 3D alone.
TEST(UiTilesTest, ResetClearsAndCoverAllCoversEverything) {
    UiTiles tiles;
    tiles.Reset(100, 50);
    tiles.Cover(0, 0, 10, 10);
    tiles.Reset(200, 100);
    EXPECT_EQ(tiles.coveredCount(), 0);
    EXPECT_EQ(tiles.columns(), 7);
    EXPECT_EQ(tiles.rows(), 4);
    tiles.CoverAll();
    EXPECT_EQ(tiles.coveredCount(), 28);
    for (const UiTiles::Run& r : tiles.Runs()) EXPECT_TRUE(r.covered);
    EXPECT_EQ(tiles.Runs().size(), 4u);  // one run a row
}

}  // namespace
}  // namespace hw
