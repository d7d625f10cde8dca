#pragma once
#include <string>

namespace hw {

// A named, shared resource of the game: texture, material, sprite, sound, mesh. Assets are
// owned by the AssetDatabase and referenced by name in scene files.
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
    // The text a script reads for this asset (a material reads as its texture's name).
    virtual std::string DisplayName() const { return name; }
};

}  // namespace hw
