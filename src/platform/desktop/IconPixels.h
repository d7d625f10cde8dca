#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace hw {

// The UI's small pictures, drawn as pixels rather than read from files: a lock, a tick, a coin,
// a star, the sound on and off, and the placeholder shown for a picture that is missing. Each
// is white (or its own colours) on a clear ground, so a sprite's colour tints it.
class IconPixels {
public:
    // Whether `pattern` names one of the icons ("icon-lock", "icon-check", ...).
    static bool IsIcon(std::string_view pattern);
    // `size` x `size` pixels of the icon, four bytes a pixel, rows top-down; an unknown icon
    // draws the placeholder.
    static std::vector<std::uint8_t> Draw(std::string_view pattern, int size);
};

}  // namespace hw
