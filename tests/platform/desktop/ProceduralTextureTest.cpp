#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/ProceduralTexture.h"
#include "platform/render/Texture.h"

namespace hw {
namespace {

Texture Patterned(const char* pattern, int size = 64) {
    Texture t;
    t.name = std::string("test/") + pattern;
    t.pattern = pattern;
    t.width = t.height = size;
    return t;
}

// Grounds and roads fill the screen up close: drawn at the asset's nominal 64 texels they
// turn into blocks at 1080p. Plain tints stay tiny; an asset that asks for more gets it.
TEST(ProceduralTextureTest, DetailedPatternsAreDrawnLargeEnoughForAFullScreen) {
    struct Case {
        const char* pattern;
        int asked, expected;
    };
    for (const Case& c :
         {Case{"grass", 64, ProceduralTexture::DetailSize}, Case{"road", 64, ProceduralTexture::DetailSize},
          Case{"snow", 16, ProceduralTexture::DetailSize}, Case{"wood", 512, 512}, Case{"rock", 4096, 1024},
          Case{"flat", 64, 64}, Case{"flat", 2, 4}, Case{"gradient", 32, 32}}) {
        ProceduralTexture made = ProceduralTexture::Make(Patterned(c.pattern, c.asked));
        EXPECT_EQ(made.width, c.expected) << c.pattern << " asked " << c.asked;
        EXPECT_EQ(made.height, c.expected) << c.pattern << " asked " << c.asked;
        EXPECT_EQ(made.rgba.size(), static_cast<size_t>(made.width) * static_cast<size_t>(made.height) * 4);
    }
}

// A ground texture repeats every few metres: its left column must run on into its right one
// and its top row into its bottom one, or a grid of seams shows across the fields.
TEST(ProceduralTextureTest, GroundsTileWithoutSeams) {
    for (const char* pattern : {"grass", "snow", "dirt", "sand", "rock"}) {
        ProceduralTexture t = ProceduralTexture::Make(Patterned(pattern));
        auto at = [&](int x, int y, int c) {
            return static_cast<int>(t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + c]);
        };
        // Across the wrap the step between neighbours is no bigger than the texture's typical step
        // inside: compare the mean step over the seam with the mean step one texel in.
        double seam = 0, inside = 0;
        for (int y = 0; y < t.height; ++y)
            for (int c = 0; c < 3; ++c) {
                seam += std::abs(at(t.width - 1, y, c) - at(0, y, c)) + std::abs(at(y, t.height - 1, c) - at(y, 0, c));
                inside += std::abs(at(1, y, c) - at(2, y, c)) + std::abs(at(y, 1, c) - at(y, 2, c));
            }
        EXPECT_LT(seam, inside * 1.5 + t.height) << pattern;
    }
}

}  // namespace
}  // namespace hw
