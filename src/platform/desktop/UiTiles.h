#pragma once
#include <vector>

namespace hw {

// Which parts of the window the UI layer covers, as a grid of square tiles. The window's last
// pass lays the layer only over the covered tiles and copies the 3D straight through elsewhere:
// a software renderer pays for every pixel read, and most of a driving frame holds no UI.
class UiTiles {
public:
    // A tile's side in window pixels.
    static constexpr int TileSize = 32;

    // One rectangle of the window in GL's pixels (rows counted from the bottom), all covered
    // or all clear.
    struct Run {
        int x = 0, y = 0, width = 0, height = 0;
        bool covered = false;
    };

    // A window of `width` x `height` pixels with nothing covered.
    void Reset(int width, int height);
    // Covers every tile the box touches; window pixels from the top-left corner, y down (the
    // way the UI counts). Boxes partly or wholly off the window cover what lies on it.
    void Cover(float x0, float y0, float x1, float y1);
    // Every tile covered: the layer laid over the whole window.
    void CoverAll();
    bool Covered(int column, int row) const;  // row 0 at the top
    int windowWidth() const { return width; }
    int windowHeight() const { return height; }
    int columns() const { return columnCount; }
    int rows() const { return rowCount; }
    int coveredCount() const;
    // The window cut into runs: each row of tiles (the last row and column may be partial) as
    // its stretches of covered and of clear tiles, so every pixel lies in exactly one run.
    std::vector<Run> Runs() const;
    bool operator==(const UiTiles&) const = default;

private:
    int width = 0, height = 0;
    int columnCount = 0, rowCount = 0;
    std::vector<bool> covered;  // row by row, from the top
};

}  // namespace hw
