/*
 * Keeps scene files parsed, with the texts read for them, so that a repeated load can skip the
 * parsing. Load and Prepare both get an entry from Current, which compares those texts with the
 * disk, and pass it to Build. A scene left by Prepare waits in its entry until a Load takes it.
 */
#include "platform/core/SceneCache.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/DeferredContent.h"
#include "platform/core/InputFile.h"
#include "platform/core/JsonFile.h"
#include "platform/core/SceneLoader.h"

namespace hw {

SceneCache::SceneCache(const TypeRegistry& t, const AssetDatabase& a) : types(t), assets(a) {}

SceneCache::~SceneCache() = default;

std::string SceneCache::KeyOf(const std::string& file) const {
    // With root "data", "a.json" becomes "data/a.json", while "/x/a.json" stays as it is.
    if (!file.empty() && file[0] == '/') return file;
    return assets.root.empty() ? file : assets.root + "/" + file;
}

bool SceneCache::Unchanged(const Entry& e) {
    std::string now;
    // Compares whole texts, so a touched file with the same bytes still counts as unchanged; one
    // that can no longer be read counts as changed.
    for (const auto& [path, text] : e.sources)
        if (!InputFile::Read(path, InputFile::MaxJsonBytes, now).empty() || now != text) return false;
    return true;
}

bool SceneCache::IsCurrent(const std::string& file) const {
    auto it = entries.find(KeyOf(file));
    return it != entries.end() && Unchanged(*it->second);
}

SceneCache::Entry& SceneCache::Current(const std::string& file) {
    std::string key = KeyOf(file);
    if (auto it = entries.find(key); it != entries.end()) {
        if (Unchanged(*it->second)) return *it->second;
        // The whole entry goes at once, a prepared scene included: the keys of `deferred` are
        // addresses inside `doc` and mean nothing without it.
        entries.erase(it);
    }
    auto e = std::make_unique<Entry>();
    std::string text;
    if (std::string why = InputFile::Read(key, InputFile::MaxJsonBytes, text); !why.empty())
        throw SceneLoadError(key + ": " + why);
    e->doc = JsonFile::Parse(text, key);  // throws: nothing is kept of a file that fails
    e->sources.push_back({key, std::move(text)});
    return *entries.emplace(std::move(key), std::move(e)).first->second;
}

std::unique_ptr<Scene> SceneCache::Build(Entry& e, const std::string& file, std::vector<std::string>* warnings) {
    SceneLoader loader(types, assets);
    loader.warnings = warnings;
    // List includes read during the build add their texts here, so a later change to one also
    // outdates the entry.
    loader.sources = &e.sources;
    loader.parsedIncludes = &e.includes;
    loader.deferredContents = &e.deferred;
    loader.deferObjectIncludes = true;
    return loader.LoadSceneJson(e.doc, file);
}

std::unique_ptr<Scene> SceneCache::Load(const std::string& file, std::vector<std::string>* warnings) {
    Entry& e = Current(file);
    // Moving it out leaves null, so the following Load builds a new scene.
    if (e.prepared) return std::move(e.prepared);
    try {
        return Build(e, file, warnings);
    } catch (const SceneLoadError&) {
        // A file that parses but cannot be built is read again next time, as one that fails.
        entries.erase(KeyOf(file));
        throw;
    }
}

const Scene& SceneCache::Prepare(const std::string& file, std::vector<std::string>* warnings) {
    Entry& e = Current(file);
    try {
        e.prepared = Build(e, file, warnings);
        return *e.prepared;
    } catch (const SceneLoadError&) {
        // This destroys `e` as well, so nothing may use it afterwards.
        entries.erase(KeyOf(file));
        throw;
    }
}

}  // namespace hw
