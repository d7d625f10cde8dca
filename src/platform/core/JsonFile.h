#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hw {

// The one way the game reads JSON: scenes, levels, templates, assets.json and settings. Every
// failure is a SceneLoadError that names the file: a file that cannot be read, text that is not
// JSON, a number beyond double range, nesting deeper than MaxDepth. The parser's message is
// kept but never the bytes of the file.
class JsonFile {
public:
    // Arrays and objects inside each other at most this deep: far beyond any real scene, and
    // well inside the stack of every reader that walks the document.
    static constexpr int MaxDepth = 256;

    // Reads and parses a file (a regular file of at most InputFile::MaxJsonBytes).
    static nlohmann::json Read(const std::string& path);
    // Parses text that came from `fileName`.
    static nlohmann::json Parse(std::string_view text, const std::string& fileName);
};

// Reads a JSON file, throwing SceneLoadError with the file name and the parser's position.
inline nlohmann::json ReadJsonFile(const std::string& path) { return JsonFile::Read(path); }

}  // namespace hw
