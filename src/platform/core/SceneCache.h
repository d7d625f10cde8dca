#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"

namespace hw {

class AssetDatabase;
class TypeRegistry;

// Scenes as built from their files, kept while the engine runs: a load or reload copies the
// built scene instead of reading and building it again, and objects included as one object
// (the levels) are built only when they first become active. A file whose text changed since
// it was read is read again.
class SceneCache {
public:
    SceneCache(const TypeRegistry& types, const AssetDatabase& assets) : types(types), assets(assets) {}

    // The built scene of `file` (relative to the asset root), reading it when it is not built
    // yet or its files changed. Throws SceneLoadError naming the file; what the reader stood
    // in for goes to `warnings` on the build that met it.
    const Scene& Get(const std::string& file, std::vector<std::string>* warnings);
    // Whether `file` is built and its files are unchanged (a load of it only copies).
    bool IsCurrent(const std::string& file) const;
    // A fresh copy of a built scene, not yet attached to an engine.
    std::unique_ptr<Scene> Instantiate(const Scene& built) const;

private:
    struct Entry {
        std::vector<std::pair<std::string, std::string>> sources;  // every file read, with its text
        std::unique_ptr<Scene> scene;
    };
    std::string KeyOf(const std::string& file) const;
    static bool Unchanged(const Entry& e);

    const TypeRegistry& types;
    const AssetDatabase& assets;
    std::unordered_map<std::string, Entry> entries;
};

}  // namespace hw
