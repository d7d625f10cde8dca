#pragma once
// What the fuzz targets share: a scratch folder, a game booted headless on the real assets (so
// scenes and levels are read with the game's own components, templates and asset names), and
// the bounded JSON reader every loader of the game uses.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "platform/core/JsonFile.h"
#include "platform/core/LoadContext.h"

namespace hw::fuzz {

// A folder under /tmp for one fuzz process, removed at exit.
class Scratch {
public:
    explicit Scratch(const char* what) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("haulway-fuzz-" + std::string(what) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// The game on its own assets, booted once per fuzz process on a scratch save.
inline Game& BootedGame() {
    static Scratch save("save");
    static std::unique_ptr<Game> game = [] {
        AppOptions o;
        o.headless = true;
        o.assetsDir = HAULWAY_SOURCE_ASSETS;
        o.dataDir = save.path;
        auto g = std::make_unique<Game>(o);
        g->Boot();
        return g;
    }();
    return *game;
}

// The input as the game's JSON reader sees it; nothing when it is refused (which is fine). The
// reader must agree with the JSON library's own parser on every input: the same document when it
// reads one, and a refusal as not JSON only of what the library refuses too.
inline bool ParseJson(const uint8_t* data, size_t size, const char* name, nlohmann::json& out) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json library;
    bool libraryReads = true;
    try {
        library = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        libraryReads = false;
    }
    try {
        out = JsonFile::Parse(text, name);
    } catch (const SceneLoadError& e) {
        if (libraryReads && std::string_view(e.what()).find("not valid JSON") != std::string_view::npos) abort();
        return false;
    }
    if (!libraryReads || out.dump() != library.dump()) abort();
    return true;
}

}  // namespace hw::fuzz
