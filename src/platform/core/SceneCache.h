#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"

namespace hw {

class AssetDatabase;
class DeferredContent;
class TypeRegistry;

// Scene files as parsed, kept while the engine runs: a load reads and parses its file the first
// time, or again when its text changed, and builds the scene straight from the parsed document.
// Objects included as one object (the levels) and template instances (the trucks) are built
// only when they first become active, each level file parsed once a run too.
class SceneCache {
public:
    SceneCache(const TypeRegistry& types, const AssetDatabase& assets);
    ~SceneCache();

    // A new scene from `file` (relative to the asset root), not yet attached to an engine.
    // Throws SceneLoadError naming the file; what the reader stood in for goes to `warnings`.
    std::unique_ptr<Scene> Load(const std::string& file, std::vector<std::string>* warnings);
    // Reads and builds `file` now, for the next Load to hand out (a load spread over two frames).
    const Scene& Prepare(const std::string& file, std::vector<std::string>* warnings);
    // Whether `file` is parsed and its files are unchanged (a load of it only builds).
    bool IsCurrent(const std::string& file) const;

private:
    struct Entry {
        std::vector<std::pair<std::string, std::string>> sources;  // every file read, with its text
        nlohmann::json doc;
        std::unordered_map<std::string, nlohmann::json> includes;  // files included as lists, parsed
        // What each include of one object and each template instance builds, by its entry in `doc`.
        std::unordered_map<const nlohmann::json*, std::shared_ptr<DeferredContent>> deferred;
        std::unique_ptr<Scene> prepared;  // built by Prepare, for the next Load
    };
    std::string KeyOf(const std::string& file) const;
    static bool Unchanged(const Entry& e);
    // The entry of `file`, read and parsed when it is missing or its files changed.
    Entry& Current(const std::string& file);
    std::unique_ptr<Scene> Build(Entry& e, const std::string& file, std::vector<std::string>* warnings);

    const TypeRegistry& types;
    const AssetDatabase& assets;
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries;
};

}  // namespace hw
