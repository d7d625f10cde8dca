#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class Texture;

// The pixels of a texture that has no image file, drawn from its pattern and tints (grass,
// snow, asphalt with lane marks, water, wood...). A pattern the game does not know is read
// from the texture's name, then falls back to a flat tint, so every texture looks like
// something.
class ProceduralTexture {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows bottom-up, four bytes a pixel

    // The fewest texels a side of a texture with a pattern (grass, road, wood...).
    static constexpr int DetailSize = 256;

    // Draws `texture` at its own size (clamped to 4..1024 a side; a pattern with detail to at
    // least `DetailSize`).
    static ProceduralTexture Make(const Texture& texture);
    // The pattern drawn for `texture`: its own when known, else one its name suggests.
    static std::string_view PatternFor(const Texture& texture);
};

}  // namespace hw
