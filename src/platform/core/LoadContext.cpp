#include "platform/core/LoadContext.h"

#include "platform/core/AssetDatabase.h"

namespace hw {

void LoadContext::Fail(std::string_view message) const {
    std::string where = file.empty() ? std::string("<memory>") : file;
    if (!objectPath.empty()) where += ": " + objectPath;
    if (!keys.empty()) {
        std::string k;
        for (const auto& key : keys) k += (k.empty() ? "" : ".") + key;
        where += ": " + k;
    }
    throw SceneLoadError(where + ": " + std::string(message));
}

void LoadContext::DeferReference(std::string id, std::function<void(SceneObject*)> apply) {
    pending.push_back({std::move(id), std::move(apply), file, objectPath, keys});
}

SceneObject* LoadContext::FindTemplate(std::string_view name) const { return assets.FindTemplate(name); }

Asset* LoadContext::FindAsset(std::type_index kind, std::string_view name) const { return assets.Find(kind, name); }

void LoadContext::ResolveReferences(const std::unordered_map<std::string, SceneObject*>& ids) {
    auto work = std::move(pending);
    pending.clear();
    for (auto& p : work) {
        file = p.file;
        objectPath = p.objectPath;
        keys = p.keys;
        auto it = ids.find(p.id);
        if (it == ids.end()) Fail("unknown id '@" + p.id + "'");
        p.apply(it->second);
    }
    keys.clear();
}

}  // namespace hw
