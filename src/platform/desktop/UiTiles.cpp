/*
 * Keeps a row-by-row grid of flags saying which square tiles of a window hold UI. Reset sizes the
 * grid and clears it, so it comes before Cover, which marks the tiles under a box given from the
 * top-left corner. Runs then turns the flags into rectangles counted from the bottom.
 */
#include "platform/desktop/UiTiles.h"

#include <algorithm>
#include <cmath>

namespace hw {

void UiTiles::Reset(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    // Rounds up so a partial last tile counts: 100 pixels give (100 + 31) / 32 = 4 columns, the
    // last 4 pixels wide.
    columnCount = (width + TileSize - 1) / TileSize;
    rowCount = (height + TileSize - 1) / TileSize;
    covered.assign(static_cast<size_t>(columnCount) * static_cast<size_t>(rowCount), false);
}

void UiTiles::Cover(float x0, float y0, float x1, float y1) {
    if (!(x1 > x0) || !(y1 > y0) || columnCount == 0 || rowCount == 0) return;
    auto tile = [](float v, int count) {
        return std::clamp(static_cast<int>(std::floor(v / static_cast<float>(TileSize))), 0, count - 1);
    };
    // Must come before the clamping below, which would otherwise pull a box lying outside the
    // window onto an edge tile.
    if (x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(width) || y0 >= static_cast<float>(height)) return;
    // The last pixel the box touches is just below its far edge.
    const int c0 = tile(x0, columnCount), c1 = tile(std::nextafter(x1, x0), columnCount);
    const int r0 = tile(y0, rowCount), r1 = tile(std::nextafter(y1, y0), rowCount);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) covered[static_cast<size_t>(r) * static_cast<size_t>(columnCount) + c] = true;
}

void UiTiles::CoverAll() { std::fill(covered.begin(), covered.end(), true); }

bool UiTiles::Covered(int column, int row) const {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return false;
    return covered[static_cast<size_t>(row) * static_cast<size_t>(columnCount) + column];
}

int UiTiles::coveredCount() const { return static_cast<int>(std::count(covered.begin(), covered.end(), true)); }

std::vector<UiTiles::Run> UiTiles::Runs() const {
    std::vector<Run> runs;
    for (int r = 0; r < rowCount; ++r) {
        const int top = r * TileSize, bottom = std::min(height, top + TileSize);
        for (int c = 0; c < columnCount;) {
            const bool on = Covered(c, r);
            int end = c + 1;
            while (end < columnCount && Covered(end, r) == on) ++end;
            const int left = c * TileSize, right = std::min(width, end * TileSize);
            // Flips y: in a window 100 high, row 0 spans 0 to 32 from the top and so starts at y =
            // 68.
            runs.push_back({left, height - bottom, right - left, bottom - top, on});
            c = end;
        }
    }
    return runs;
}

}  // namespace hw
