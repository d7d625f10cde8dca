#pragma once
#include <memory>
#include <string>
#include <string_view>

struct ImFontAtlas;
struct ImFont;

namespace hw {

// Widths of text in the UI's font (and its bold face beside it) without a window: what the
// layout check measures labels with, the same glyph advances the window draws them with.
class FontMetrics {
public:
    FontMetrics();
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // Reads the font; false, with `error`, when the file cannot be read.
    bool Load(const std::string& fontPath, std::string& error);
    // The width in pixels of one line of `text` at `pixels`; 0.5 em a character when nothing is loaded.
    float Width(std::string_view text, float pixels, bool bold) const;

private:
    std::unique_ptr<ImFontAtlas> atlas;
    ImFont* regular = nullptr;
    ImFont* boldFace = nullptr;
};

}  // namespace hw
