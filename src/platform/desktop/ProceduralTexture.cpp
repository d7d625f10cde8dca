#include "platform/desktop/ProceduralTexture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "platform/render/Texture.h"

namespace hw {

namespace {

constexpr std::array<std::string_view, 15> Patterns{"flat", "gradient", "road",    "grass", "snow",
                                                    "ice",  "water",    "wood",    "dirt",  "sand",
                                                    "rock", "checker",  "stripes", "noise", "glow"};

// A repeatable hash of a cell, in [0, 1).
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Smooth value noise that wraps every `period` cells, so the texture tiles without seams.
float Noise(float x, float y, int period, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto cell = [&](int cx, int cy) {
        return Hash(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
    };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = cell(x0, y0), b = cell(x0 + 1, y0), c = cell(x0, y0 + 1), d = cell(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Three octaves of noise over the unit square, tiling: patches, clumps and grain.
float Fbm(float u, float v, int seed) {
    return 0.55f * Noise(u * 8, v * 8, 8, seed) + 0.3f * Noise(u * 32, v * 32, 32, seed + 7) +
           0.15f * Noise(u * 128, v * 128, 128, seed + 13);
}

struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Shade(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The default tints of a pattern whose texture kept the plain white/black defaults.
Rgb DefaultTint(std::string_view pattern, bool second) {
    if (pattern == "grass") return second ? Rgb{0.28f, 0.45f, 0.16f} : Rgb{0.40f, 0.62f, 0.24f};
    if (pattern == "snow") return second ? Rgb{0.80f, 0.86f, 0.93f} : Rgb{0.95f, 0.97f, 1.0f};
    if (pattern == "ice") return second ? Rgb{0.62f, 0.78f, 0.90f} : Rgb{0.82f, 0.91f, 0.97f};
    if (pattern == "water") return second ? Rgb{0.10f, 0.30f, 0.50f} : Rgb{0.20f, 0.48f, 0.70f};
    if (pattern == "wood") return second ? Rgb{0.38f, 0.22f, 0.10f} : Rgb{0.62f, 0.42f, 0.22f};
    if (pattern == "dirt") return second ? Rgb{0.36f, 0.27f, 0.18f} : Rgb{0.52f, 0.40f, 0.27f};
    if (pattern == "sand") return second ? Rgb{0.78f, 0.68f, 0.48f} : Rgb{0.90f, 0.82f, 0.60f};
    if (pattern == "rock") return second ? Rgb{0.35f, 0.35f, 0.37f} : Rgb{0.55f, 0.55f, 0.56f};
    if (pattern == "road") return second ? Rgb{0.95f, 0.95f, 0.95f} : Rgb{0.36f, 0.36f, 0.36f};
    return second ? Rgb{0, 0, 0} : Rgb{1, 1, 1};
}

}  // namespace

std::string_view ProceduralTexture::PatternFor(const Texture& texture) {
    for (std::string_view p : Patterns)
        if (texture.pattern == p && p != "flat") return p;
    // A flat or unknown pattern: the name often says what the surface is.
    std::string lower = texture.name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (Contains(lower, "sky")) return "gradient";
    if (Contains(lower, "road") || Contains(lower, "asphalt") || Contains(lower, "street")) return "road";
    if (Contains(lower, "grass") || Contains(lower, "meadow") || Contains(lower, "summer")) return "grass";
    if (Contains(lower, "snow") || Contains(lower, "winter")) return "snow";
    if (Contains(lower, "ice")) return "ice";
    if (Contains(lower, "water") || Contains(lower, "river") || Contains(lower, "lake")) return "water";
    if (Contains(lower, "wood") || Contains(lower, "plank") || Contains(lower, "crate") || Contains(lower, "log"))
        return "wood";
    if (Contains(lower, "dirt") || Contains(lower, "mud") || Contains(lower, "soil")) return "dirt";
    if (Contains(lower, "sand")) return "sand";
    if (Contains(lower, "rock") || Contains(lower, "stone") || Contains(lower, "cliff")) return "rock";
    return "flat";
}

ProceduralTexture ProceduralTexture::Make(const Texture& texture) {
    ProceduralTexture out;
    const std::string_view pattern = PatternFor(texture);
    // A ground, a road or a wall is seen from a metre away across a whole screen: drawn at
    // no fewer than `DetailSize` texels a side it stays sharp at 1080p. A flat tint or a sky
    // gradient has no detail to lose.
    const int least = pattern == "flat" || pattern == "gradient" ? 4 : DetailSize;
    out.width = std::clamp(texture.width, least, 1024);
    out.height = std::clamp(texture.height, least, 1024);
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);

    // A tint left at its default takes the pattern's own; a second tint left out is a darker
    // shade of the first, so one colour is enough to describe a ground.
    const bool firstSet = texture.tint != Color{1, 1, 1, 1}, secondSet = texture.tint2 != Color{0, 0, 0, 1};
    Rgb a = firstSet ? Rgb{texture.tint.r, texture.tint.g, texture.tint.b} : DefaultTint(pattern, false);
    Rgb b = secondSet  ? Rgb{texture.tint2.r, texture.tint2.g, texture.tint2.b}
            : firstSet ? Shade(a, pattern == "road" ? 2.6f : 0.8f)
                       : DefaultTint(pattern, true);
    const int seed = static_cast<int>(std::hash<std::string>{}(texture.name) & 0xffff);

    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(out.width);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(out.height);
            Rgb c = a;
            if (pattern == "gradient") {
                c = Mix(b, a, v);  // tint at the top, tint2 at the bottom
            } else if (pattern == "road") {
                // Asphalt across u, a dashed centre line and two solid edge lines.
                c = Shade(a, 0.9f + 0.2f * Fbm(u, v, seed));
                bool edge = (u > 0.04f && u < 0.07f) || (u > 0.93f && u < 0.96f);
                bool centre = std::fabs(u - 0.5f) < 0.018f && std::fmod(v * 4, 1.0f) < 0.55f;
                if (edge || centre) c = b;
            } else if (pattern == "grass" || pattern == "snow" || pattern == "ice" || pattern == "dirt" ||
                       pattern == "sand" || pattern == "rock") {
                float n = Fbm(u, v, seed);
                c = Mix(a, b, std::clamp((n - 0.35f) * 1.3f, 0.0f, 1.0f));
                if (pattern == "grass" && Hash(x, y, seed) > 0.93f) c = Shade(c, 1.15f);  // blades catching light
                if (pattern == "snow" && Hash(x, y, seed) > 0.97f) c = {1, 1, 1};         // sparkle
            } else if (pattern == "water") {
                float w = 0.5f + 0.5f * std::sin((u * 6 + Noise(u * 4, v * 4, 4, seed) * 1.5f) * 2 * Mathf::Pi);
                c = Mix(b, a, 0.4f + 0.6f * w);
            } else if (pattern == "wood") {
                // Planks across v, grain along u.
                float plank = std::fmod(v * 4, 1.0f);
                float grain = 0.5f + 0.5f * std::sin((u * 24 + Noise(u * 8, v * 8, 8, seed) * 3) * Mathf::Pi);
                c = Mix(a, b, 0.25f + 0.35f * grain);
                if (plank < 0.05f) c = Shade(b, 0.8f);
            } else if (pattern == "checker") {
                c = ((x * 8 / out.width) + (y * 8 / out.height)) % 2 ? b : a;
            } else if (pattern == "stripes") {
                c = (x * 8 / out.width) % 2 ? b : a;
            } else if (pattern == "noise") {
                c = Mix(a, b, Fbm(u, v, seed));
            }
            float alpha = texture.tint.a;
            if (pattern == "glow") {
                // A lamp's pool of light: soft at the sides, rising from its near edge (v = 0),
                // fading out towards the far one.
                const float across = std::clamp(1.0f - (2 * u - 1) * (2 * u - 1), 0.0f, 1.0f);
                const float rise = std::clamp(v / 0.2f, 0.0f, 1.0f);
                alpha *= across * across * rise * rise * (3 - 2 * rise) * std::pow(1.0f - v, 1.4f);
            }
            std::uint8_t* p =
                &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
        }
    }
    return out;
}

}  // namespace hw
