/*
 * Draws small icons from formulas instead of image files. A pattern name picks a shader, which
 * combines signed distances to simple shapes, turns them into coverage and layers the colours.
 * Draw runs that shader at the centre of each pixel and packs the result as RGBA bytes.
 * Coordinates run from 0 to 1 with y growing downwards, so the first row is the top of the icon.
 */
#include "platform/desktop/IconPixels.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace hw {

namespace {

// Colour is not multiplied by alpha; Over relies on that when it weighs its two layers.
struct Rgba {
    float r, g, b, a;
};

// Distances in icon units (0..1 across), negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// The half-sizes shrink by the corner radius and the distance is then reduced by it, which rounds
// the corners while the sides stay at the given edges. The radius must not exceed half the shorter
// side.
float Box(float x, float y, float x0, float y0, float x1, float y1, float round) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float hx = (x1 - x0) * 0.5f - round, hy = (y1 - y0) * 0.5f - round;
    float dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
    float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - round;
}

// Clamping t to the ends gives the stroke round caps of half its width. The two ends must differ,
// or the division is by zero.
float Segment(float x, float y, float ax, float ay, float bx, float by, float width) {
    float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    float t = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - vx * t, py - vy * t) - width * 0.5f;
}

float Star(float x, float y) {
    // Five points: the distance to the nearest edge of the star polygon, signed.
    const float cx = 0.5f, cy = 0.52f, outer = 0.46f, inner = 0.2f;
    float best = 1e9f;
    bool inside = false;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at minus a quarter turn, which is straight up with y downwards, and steps 36
        // degrees, so even corners are the tips and odd ones the notches.
        float a = -1.5707963f + static_cast<float>(i) * 3.14159265f / 5;
        float r = i % 2 ? inner : outer;
        px[i] = cx + r * std::cos(a);
        py[i] = cy + r * std::sin(a);
    }
    for (int i = 0, j = 9; i < 10; j = i++) {
        // Even-odd test: each edge crossed to the right of the point flips the answer. Checking
        // the heights first rules out a level edge, whose division would be by zero.
        if (((py[i] > y) != (py[j] > y)) && (x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]))
            inside = !inside;
        best = std::min(best, Segment(x, y, px[i], py[i], px[j], py[j], 0));
    }
    return inside ? -best : best;
}

using Shader = std::function<Rgba(float x, float y, float aa)>;

// Coverage of a shape from its distance, smoothed over one pixel.
float Cover(float d, float aa) { return std::clamp(0.5f - d / aa, 0.0f, 1.0f); }

// Divides by the combined alpha to get plain colour back. Two layers of alpha 0.5 give 0.75, the
// top one counting for two thirds of the colour and the lower for one third.
Rgba Over(Rgba top, Rgba under) {
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    return {(top.r * top.a + under.r * under.a * (1 - top.a)) / a,
            (top.g * top.a + under.g * under.a * (1 - top.a)) / a,
            (top.b * top.a + under.b * under.a * (1 - top.a)) / a, a};
}

Rgba White(float coverage) { return {1, 1, 1, coverage}; }

float Speaker(float x, float y) {
    float body = Box(x, y, 0.1f, 0.38f, 0.3f, 0.62f, 0.03f);
    // The cone: a trapezoid from the body out to the right.
    float t = std::clamp((x - 0.3f) / 0.22f, 0.0f, 1.0f);
    // At x = 0.3 the half-height is 0.12, just that of the body, so the two join without a step;
    // it widens to 0.32 at x = 0.52.
    float half = 0.12f + 0.2f * t;
    float cone = std::max(std::max(0.3f - x, x - 0.52f), std::abs(y - 0.5f) - half);
    return std::min(body, cone);
}

Shader ShaderFor(std::string_view pattern) {
    if (pattern == "icon-lock")
        return [](float x, float y, float aa) {
            float body = Box(x, y, 0.18f, 0.44f, 0.82f, 0.92f, 0.08f);
            float ring = std::abs(Circle(x, y, 0.5f, 0.42f, 0.22f)) - 0.07f;
            // Keeps only the upper arch of the shackle. The value 1 is far outside any shape here,
            // and the cut at 0.46 is hidden by the body, which begins at 0.44.
            if (y > 0.46f) ring = 1;
            float hole = std::min(Circle(x, y, 0.5f, 0.63f, 0.07f), Box(x, y, 0.47f, 0.63f, 0.53f, 0.8f, 0.02f));
            Rgba c = White(Cover(std::min(body, ring), aa));
            // Multiplying by the body's coverage keeps the keyhole from painting beyond the body.
            return Over({0.15f, 0.15f, 0.18f, Cover(hole, aa) * Cover(body, aa)}, c);
        };
    if (pattern == "icon-check")
        return [](float x, float y, float aa) {
            float d = std::min(Segment(x, y, 0.16f, 0.52f, 0.4f, 0.76f, 0.16f),
                               Segment(x, y, 0.4f, 0.76f, 0.86f, 0.26f, 0.16f));
            return White(Cover(d, aa));
        };
    if (pattern == "icon-coin")
        return [](float x, float y, float aa) {
            // The face's smaller radius, 0.37 against 0.46, leaves a rim 0.09 wide in the darker
            // colour.
            Rgba edge{0.72f, 0.50f, 0.08f, Cover(Circle(x, y, 0.5f, 0.5f, 0.46f), aa)};
            Rgba face{0.98f, 0.80f, 0.22f, Cover(Circle(x, y, 0.5f, 0.5f, 0.37f), aa)};
            Rgba mark{0.80f, 0.56f, 0.10f, Cover(Box(x, y, 0.44f, 0.3f, 0.56f, 0.7f, 0.04f), aa)};
            return Over(mark, Over(face, edge));
        };
    if (pattern == "icon-star") return [](float x, float y, float aa) { return White(Cover(Star(x, y), aa)); };
    if (pattern == "icon-sound-on")
        return [](float x, float y, float aa) {
            float d = Speaker(x, y);
            for (float r : {0.16f, 0.28f}) {
                float arc = std::abs(Circle(x, y, 0.52f, 0.5f, r)) - 0.035f;
                // Trims each ring to a wedge opening right, about 52 degrees above and below the
                // middle, and clear of the cone, which ends at 0.52.
                if (x < 0.56f || std::abs(y - 0.5f) > (x - 0.5f) * 1.3f) arc = 1;
                d = std::min(d, arc);
            }
            return White(Cover(d, aa));
        };
    if (pattern == "icon-sound-off")
        return [](float x, float y, float aa) {
            float d = std::min(Speaker(x, y), std::min(Segment(x, y, 0.62f, 0.36f, 0.88f, 0.64f, 0.07f),
                                                       Segment(x, y, 0.62f, 0.64f, 0.88f, 0.36f, 0.07f)));
            return White(Cover(d, aa));
        };
    // The placeholder: a magenta and black checker in a frame with a cross, which no finished
    // screen would show, so a missing picture is seen at once.
    return [](float x, float y, float aa) {
        // Four squares a side; neighbours differ by one in the sum, so the colours alternate.
        bool odd = (static_cast<int>(x * 4) + static_cast<int>(y * 4)) % 2 != 0;
        Rgba ground = odd ? Rgba{1, 0, 1, 1} : Rgba{0.1f, 0.1f, 0.1f, 1};
        float cross =
            std::min(Segment(x, y, 0.1f, 0.1f, 0.9f, 0.9f, 0.06f), Segment(x, y, 0.1f, 0.9f, 0.9f, 0.1f, 0.06f));
        return Over(White(Cover(cross, aa)), ground);
    };
}

}  // namespace

// Tests the prefix only, so an icon name without a shape still passes and Draw gives it the
// placeholder.
bool IconPixels::IsIcon(std::string_view pattern) { return pattern.rfind("icon-", 0) == 0; }

std::vector<std::uint8_t> IconPixels::Draw(std::string_view pattern, int size) {
    // The buffer follows the clamped size: asking for 1024 yields 512 * 512 * 4 bytes.
    size = std::clamp(size, 4, 512);
    const Shader shade = ShaderFor(pattern);
    // Edges fade over 1.5 pixels whatever the size; at 64 that is about 0.023 of the width.
    const float aa = 1.5f / static_cast<float>(size);
    std::vector<std::uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            // Adding a half samples pixel centres, so at size 4 the first sample is at 0.125 and
            // the last at 0.875.
            Rgba c = shade((static_cast<float>(i) + 0.5f) / static_cast<float>(size),
                           (static_cast<float>(j) + 0.5f) / static_cast<float>(size), aa);
            size_t o = (static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(i)) * 4;
            out[o] = byte(c.r);
            out[o + 1] = byte(c.g);
            out[o + 2] = byte(c.b);
            out[o + 3] = byte(c.a);
        }
    return out;
}

}  // namespace hw
