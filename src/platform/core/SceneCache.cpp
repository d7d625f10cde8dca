#include "platform/core/SceneCache.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/InputFile.h"
#include "platform/core/ObjectCloner.h"
#include "platform/core/SceneLoader.h"

namespace hw {

std::string SceneCache::KeyOf(const std::string& file) const {
    if (!file.empty() && file[0] == '/') return file;
    return assets.root.empty() ? file : assets.root + "/" + file;
}

bool SceneCache::Unchanged(const Entry& e) {
    std::string now;
    for (const auto& [path, text] : e.sources)
        if (!InputFile::Read(path, InputFile::MaxJsonBytes, now).empty() || now != text) return false;
    return true;
}

bool SceneCache::IsCurrent(const std::string& file) const {
    auto it = entries.find(KeyOf(file));
    return it != entries.end() && Unchanged(it->second);
}

const Scene& SceneCache::Get(const std::string& file, std::vector<std::string>* warnings) {
    std::string key = KeyOf(file);
    if (auto it = entries.find(key); it != entries.end()) {
        if (Unchanged(it->second)) return *it->second.scene;
        entries.erase(it);
    }
    Entry e;
    SceneLoader loader(types, assets);
    loader.warnings = warnings;
    loader.sources = &e.sources;
    loader.deferObjectIncludes = true;
    e.scene = loader.LoadScene(file);  // throws: nothing is kept of a file that fails
    return *entries.emplace(key, std::move(e)).first->second.scene;
}

std::unique_ptr<Scene> SceneCache::Instantiate(const Scene& built) const {
    auto scene = std::make_unique<Scene>();
    scene->name = built.name;
    scene->file = built.file;
    scene->buildIndex = built.buildIndex;
    std::vector<const SceneObject*> roots;
    roots.reserve(built.Roots().size());
    for (const auto& r : built.Roots()) roots.push_back(r.get());
    for (auto& copy : CloneTrees(roots, types)) scene->AddRoot(std::move(copy));
    return scene;
}

}  // namespace hw
