#pragma once
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace hw {

class TypeRegistry;

// An image by name. Most of the game's textures are generated (`pattern`), a few are files.
class Texture : public Asset {
public:
    std::string file;              // optional image under assets/textures
    std::string pattern = "flat";  // how the renderer makes it when there is no file
    Color tint{1, 1, 1, 1};
    Color tint2{0, 0, 0, 1};
    int width = 64;
    int height = 64;

    static constexpr int MaxSize = 8192;
    // What stands in for a texture that scene data names but the assets lack: a magenta and
    // black checker no finished surface has. Shared and never changed.
    static Texture* Placeholder();
    // Registers the Texture record (fields as read from the "textures" section).
    static void Reflect(TypeRegistry& types);
};

// A 2D image of the UI.
class Sprite : public Asset {
public:
    Texture* texture = nullptr;
    Color color{1, 1, 1, 1};

    // What stands in for a sprite that scene data names but the assets lack: a loud checker no
    // finished screen shows, so the gap is seen at once. Shared and never changed.
    static Sprite* Placeholder();

    // Registers the Sprite record (fields as read from the "sprites" section).
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
