#pragma once
#include <cstddef>
#include <vector>

namespace hw {

// A block of terrain paint: for each cell (x across the width, y across the height) one
// weight per ground layer. A value type, read from and written back to TerrainData.
class AlphaMap {
public:
    AlphaMap() = default;
    AlphaMap(int width, int height, int layers, float fill = 0)
        : w(width > 0 ? width : 0),
          h(height > 0 ? height : 0),
          l(layers > 0 ? layers : 0),
          weights(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(l), fill) {}

    int width() const { return w; }
    int height() const { return h; }
    int layers() const { return l; }
    bool empty() const { return weights.empty(); }

    // Unchecked access; x < width, y < height, layer < layers.
    float& At(int x, int y, int layer) { return weights[Index(x, y, layer)]; }
    float At(int x, int y, int layer) const { return weights[Index(x, y, layer)]; }
    // Every weight, cell by cell (x fastest), the layers of a cell together.
    const std::vector<float>& data() const { return weights; }
    std::vector<float>& data() { return weights; }

private:
    size_t Index(int x, int y, int layer) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * static_cast<size_t>(l) +
               static_cast<size_t>(layer);
    }
    int w = 0, h = 0, l = 0;
    std::vector<float> weights;
};

}  // namespace hw
