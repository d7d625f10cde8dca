/*
 * Measures text with an ImGui font atlas built in memory, needing no window or GL context. Load
 * fills the atlas with the regular face and, where there is one, its bold neighbour; Width then
 * scales their glyph advances to the size asked for. With no face loaded, Width gives a rough
 * estimate instead.
 */
#include "platform/desktop/FontMetrics.h"

#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <fstream>

namespace hw {

namespace {

// Measured at one size; advances scale in proportion.
constexpr float MeasureSize = 64;

bool Readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good() && in.peek() != std::ifstream::traits_type::eof();
}

}  // namespace

FontMetrics::FontMetrics() = default;
FontMetrics::~FontMetrics() = default;

bool FontMetrics::Load(const std::string& fontPath, std::string& error) {
    // Checked here: the font loader stops the program on a file it cannot read.
    if (!Readable(fontPath)) {
        error = "cannot read the UI font " + fontPath;
        return false;
    }
    atlas = std::make_unique<ImFontAtlas>();
    regular = atlas->AddFontFromFileTTF(fontPath.c_str(), MeasureSize);
    std::filesystem::path p(fontPath);
    // DejaVuSans.ttf leads to DejaVuSans-Bold.ttf in the same folder; without that file, Width
    // measures bold text with the regular face.
    std::string boldPath = (p.parent_path() / (p.stem().string() + "-Bold.ttf")).string();
    boldFace = Readable(boldPath) ? atlas->AddFontFromFileTTF(boldPath.c_str(), MeasureSize) : nullptr;
    if (!regular || !atlas->Build()) {
        error = "cannot read the glyphs of " + fontPath;
        atlas.reset();
        // The atlas owned both faces, so the pointers must go with it.
        regular = boldFace = nullptr;
        return false;
    }
    return true;
}

float FontMetrics::Width(std::string_view text, float pixels, bool bold) const {
    ImFont* f = bold && boldFace ? boldFace : regular;
    // Half the size for each byte: 10 bytes at 20 pixels give 100.
    if (!f) return static_cast<float>(text.size()) * pixels * 0.5f;
    return f->CalcTextSizeA(pixels, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

}  // namespace hw
