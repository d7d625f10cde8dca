/*
 * Turns a terrain's stored fields into working data and answers queries on it. ResetAlphamaps
 * builds the paint map `map` from `fill` or `weights`, and ResetHeights decodes the base64
 * `heights` text into `samples`; each has to run again after the fields it reads change. Both
 * check their input first, so a failure returns a message and leaves the earlier working data in
 * place, while success returns an empty string. Sample and HeightAt read the decoded heights, and
 * EncodeHeights writes the same text format back.
 */
#include "platform/render/TerrainData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/TypeRegistry.h"

namespace hw {

TerrainData::TerrainData() : layers(2) { ResetAlphamaps(); }

AlphaMap TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    // Subtracting on the map's side keeps x + width from overflowing: on a map 64 wide, x 60 with
    // width 8 fails as 60 > 56.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > map.width() - width || y > map.height() - height) return {};
    AlphaMap block(width, height, map.layers());
    for (int by = 0; by < height; ++by)
        for (int bx = 0; bx < width; ++bx)
            for (int l = 0; l < map.layers(); ++l) block.At(bx, by, l) = map.At(x + bx, y + by, l);
    return block;
}

// All checks come before the first write, so a refused block changes nothing. Painting touches
// `map` alone; ResetAlphamaps brings back what `fill` or `weights` say.
bool TerrainData::SetAlphamaps(int x, int y, const AlphaMap& block) {
    if (block.empty() || block.layers() != map.layers()) return false;
    if (x < 0 || y < 0 || x > map.width() - block.width() || y > map.height() - block.height()) return false;
    for (int by = 0; by < block.height(); ++by)
        for (int bx = 0; bx < block.width(); ++bx)
            for (int l = 0; l < map.layers(); ++l) map.At(x + bx, y + by, l) = block.At(bx, by, l);
    return true;
}

std::string TerrainData::ResetAlphamaps() {
    if (alphamapResolution < 1 || alphamapResolution > MaxResolution)
        return "alphamapResolution is 1 to " + std::to_string(MaxResolution);
    if (layers.empty()) return "a terrain needs at least one layer";
    const int n = static_cast<int>(layers.size());
    if (!fill.empty() && static_cast<int>(fill.size()) != n)
        return "fill has " + std::to_string(fill.size()) + " weights for " + std::to_string(n) + " layers";
    const size_t cells = static_cast<size_t>(alphamapResolution) * static_cast<size_t>(alphamapResolution);
    if (!weights.empty() && weights.size() != cells * static_cast<size_t>(n))
        return "weights has " + std::to_string(weights.size()) + " entries, the map needs " +
               std::to_string(cells * static_cast<size_t>(n)) + " (" + std::to_string(alphamapResolution) + " x " +
               std::to_string(alphamapResolution) + " cells x " + std::to_string(n) + " layers)";
    // NaN is not below 0, so it needs the finite test.
    for (const auto* list : {&fill, &weights})
        for (float w : *list)
            if (!std::isfinite(w) || w < 0) return "weights are finite and 0 or more";
    AlphaMap built(alphamapResolution, alphamapResolution, n);
    if (!weights.empty()) {
        built.data() = weights;
    } else {
        // Weights lie layer by layer within each cell: with 2 layers, cell 3 layer 1 is entry 7.
        // Without `fill`, layer 0 covers everything.
        for (size_t c = 0; c < cells; ++c)
            for (int l = 0; l < n; ++l)
                built.data()[c * static_cast<size_t>(n) + static_cast<size_t>(l)] =
                    fill.empty() ? (l == 0 ? 1.0f : 0.0f) : fill[static_cast<size_t>(l)];
    }
    map = std::move(built);
    return {};
}

namespace {

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte's digit value, or -1: one look-up per character of a level's long height text.
constexpr auto Base64Values = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(Base64Digits[i])] = static_cast<int8_t>(i);
    return values;
}();

// The bytes of a base64 text, or false at the first character that is not base64. Four
// characters make three bytes; a level's height text is tens of kilobytes.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '=') --end;
    if (text.size() - end > 2) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t whole = end / 4 * 4;
    // Two leftover characters carry 12 bits and give one byte, three carry 18 and give two. The
    // size is set up front because the loops write through `o` without checking it.
    out.resize(whole / 4 * 3 + (end - whole) * 6 / 8);
    uint8_t* o = out.data();
    for (size_t i = 0; i < whole; i += 4) {
        const int a = Base64Values[in[i]], b = Base64Values[in[i + 1]], c = Base64Values[in[i + 2]],
                  d = Base64Values[in[i + 3]];
        // -1 has its sign bit set, so one bad character makes the whole OR negative. `out` is then
        // only partly filled and not to be used.
        if ((a | b | c | d) < 0) return false;
        // "AQID" has the digits 0, 16, 8 and 3, which join to 0x010203 and give the bytes 1, 2, 3.
        const uint32_t bits = static_cast<uint32_t>(a) << 18 | static_cast<uint32_t>(b) << 12 |
                              static_cast<uint32_t>(c) << 6 | static_cast<uint32_t>(d);
        *o++ = static_cast<uint8_t>(bits >> 16);
        *o++ = static_cast<uint8_t>(bits >> 8);
        *o++ = static_cast<uint8_t>(bits);
    }
    // The last two or three characters carry one or two bytes.
    uint32_t bits = 0;
    // Bits not yet written out as a byte; those left at the end are dropped.
    int count = 0;
    for (size_t i = whole; i < end; ++i) {
        const int v = Base64Values[in[i]];
        if (v < 0) return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            *o++ = static_cast<uint8_t>((bits >> count) & 0xff);
        }
    }
    return true;
}

}  // namespace

std::string TerrainData::ResetHeights() {
    if (heightmapWidth == 0 && heightmapLength == 0) {
        if (!heights.empty()) return "heights are given but heightmapWidth and heightmapLength are 0";
        samples.clear();
        sampleWidth = sampleLength = 0;
        ++revision;
        return {};
    }
    if (heightmapWidth < 2 || heightmapLength < 2 || heightmapWidth > MaxHeightmapSamples ||
        heightmapLength > MaxHeightmapSamples)
        return "heightmapWidth and heightmapLength are 2 to " + std::to_string(MaxHeightmapSamples) +
               " samples (or both 0 for a flat terrain)";
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(heights, bytes)) return "heights is not base64 text";
    const size_t want = static_cast<size_t>(heightmapWidth) * static_cast<size_t>(heightmapLength);
    if (bytes.size() != want * 2)
        return "heights holds " + std::to_string(bytes.size() / 2) + " samples, the " + std::to_string(heightmapWidth) +
               " x " + std::to_string(heightmapLength) + " heightmap needs " + std::to_string(want);
    std::vector<float> decoded(want);
    // Samples are 16-bit centimetres, low byte first: 0x2C 0x01 is 300, or 3 m. The highest is
    // 655.35 m.
    for (size_t i = 0; i < want; ++i) decoded[i] = static_cast<float>(bytes[2 * i] | (bytes[2 * i + 1] << 8)) * 0.01f;
    samples = std::move(decoded);
    // Kept apart from the stored fields, so that editing those before the next ResetHeights cannot
    // throw off Sample's indexing.
    sampleWidth = heightmapWidth;
    sampleLength = heightmapLength;
    // Raised once the samples are in place; a failed call leaves it alone.
    ++revision;
    return {};
}

// Rows run along x, one after another in z. Points off the grid take the nearest edge sample.
float TerrainData::Sample(int x, int z) const {
    if (samples.empty()) return 0;
    x = std::clamp(x, 0, sampleWidth - 1);
    z = std::clamp(z, 0, sampleLength - 1);
    return samples[static_cast<size_t>(z) * static_cast<size_t>(sampleWidth) + static_cast<size_t>(x)];
}

float TerrainData::HeightAt(float x, float z) const {
    if (samples.empty() || !(size.x > 0) || !(size.z > 0)) return 0;
    const float gx = std::clamp(x / size.x, 0.0f, 1.0f) * static_cast<float>(sampleWidth - 1);
    const float gz = std::clamp(z / size.z, 0.0f, 1.0f) * static_cast<float>(sampleLength - 1);
    // On the far edge the point belongs to the last cell: with 5 samples gx is 4, cx becomes 3 and
    // fx 1. ResetHeights accepts no fewer than 2 samples a side, which keeps cx from going below
    // 0.
    const int cx = std::min(static_cast<int>(gx), sampleWidth - 2);
    const int cz = std::min(static_cast<int>(gz), sampleLength - 2);
    const float fx = gx - static_cast<float>(cx), fz = gz - static_cast<float>(cz);
    const float a = Sample(cx, cz), b = Sample(cx + 1, cz), c = Sample(cx, cz + 1), d = Sample(cx + 1, cz + 1);
    // The cell's two triangles meet on the diagonal from b to c.
    if (fx + fz <= 1) return a + (b - a) * fx + (c - a) * fz;
    // Measured back from d; at fx = fz = 0.5 both formulas give (b + c) / 2, so the surface has no
    // step on the diagonal.
    return d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
}

float TerrainData::MinHeight() const { return samples.empty() ? 0 : *std::min_element(samples.begin(), samples.end()); }
float TerrainData::MaxHeight() const { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }

std::string TerrainData::EncodeHeights(const std::vector<float>& metres) {
    std::vector<uint8_t> bytes;
    bytes.reserve(metres.size() * 2);
    for (float m : metres) {
        // Negative and non-finite heights become 0 and those above 655.35 m the top value, since
        // the cast to 16 bits needs a value in range.
        float cm = std::isfinite(m) ? std::clamp(std::round(m * 100.0f), 0.0f, 65535.0f) : 0.0f;
        auto v = static_cast<uint16_t>(cm);
        bytes.push_back(static_cast<uint8_t>(v & 0xff));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Three bytes make four digits, with '=' for missing bytes: one sample of 3 m is the bytes
    // 0x2C 0x01 and gives "LAE=".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= bytes[i + 2];
        out += Base64Digits[(chunk >> 18) & 63];
        out += Base64Digits[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? Base64Digits[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Base64Digits[chunk & 63] : '=';
    }
    return out;
}

void TerrainLayer::Reflect(TypeRegistry& types) {
    types.Record<TerrainLayer>("TerrainLayer")
        .Field("diffuseTexture", &TerrainLayer::diffuseTexture)
        .Field("tileSize", &TerrainLayer::tileSize);
}

// Setting the stored fields does not rebuild anything; ResetAlphamaps and ResetHeights do that
// afterwards. The three alphamap sizes have no setter.
void TerrainData::Reflect(TypeRegistry& types) {
    if (!types.Find<TerrainLayer>()) TerrainLayer::Reflect(types);
    types.Record<TerrainData>("TerrainData")
        .Field("size", &TerrainData::size)
        .Field("alphamapResolution", &TerrainData::alphamapResolution)
        .Field("layers", &TerrainData::layers)
        .Field("fill", &TerrainData::fill)
        .Field("weights", &TerrainData::weights)
        .Field("heightmapWidth", &TerrainData::heightmapWidth)
        .Field("heightmapLength", &TerrainData::heightmapLength)
        .Field("heights", &TerrainData::heights)
        .Property<int>("alphamapWidth", [](const TerrainData& t) { return t.alphamapWidth(); })
        .Property<int>("alphamapHeight", [](const TerrainData& t) { return t.alphamapHeight(); })
        .Property<int>("alphamapLayers", [](const TerrainData& t) { return t.alphamapLayers(); });
}

}  // namespace hw
