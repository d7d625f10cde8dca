#include "platform/core/LoadContext.h"

#include "platform/core/AssetDatabase.h"

namespace hw {

void LoadContext::Fail(std::string_view message) const {
    std::string where = file.empty() ? std::string("<memory>") : file;
    if (!objectPath.empty()) where += ": " + objectPath;
    std::string k = resolving ? resolvingKeyPath : KeyPath();
    if (!k.empty()) where += ": " + k;
    throw SceneLoadError(where + ": " + std::string(message));
}

void LoadContext::Warn(std::string_view message) const {
    if (!warnings) return;
    std::string where = file.empty() ? std::string("<memory>") : file;
    if (!objectPath.empty()) where += ": " + objectPath;
    std::string k = resolving ? resolvingKeyPath : KeyPath();
    if (!k.empty()) where += ": " + k;
    warnings->push_back(where + ": " + std::string(message));
}

std::string LoadContext::KeyPath() const {
    std::string k;
    for (size_t i = keyBase; i < keys.size(); ++i) {
        const KeyPart& p = keys[i];
        if (!k.empty()) k += '.';
        if (p.index >= 0)
            k += std::to_string(p.index);
        else if (!p.owned.empty())
            k += p.owned;
        else {
            k += p.a;
            if (!p.b.empty()) {
                k += '.';
                k += p.b;
            }
        }
    }
    return k;
}

void LoadContext::DeferReference(std::string id, std::function<void(SceneObject*)> apply) {
    pending.push_back({std::move(id), std::move(apply), file, objectPath, KeyPath()});
}

SceneObject* LoadContext::FindTemplate(std::string_view name) const { return assets.FindTemplate(name); }

Asset* LoadContext::FindAsset(std::type_index kind, std::string_view name) const { return assets.Find(kind, name); }

void LoadContext::ResolveReferences(const std::unordered_map<std::string, SceneObject*>& ids) {
    auto work = std::move(pending);
    pending.clear();
    for (auto& p : work) {
        file = p.file;
        objectPath = p.objectPath;
        resolving = true;
        resolvingKeyPath = p.keyPath;
        auto it = ids.find(p.id);
        if (it == ids.end()) Fail("unknown id '@" + p.id + "'");
        p.apply(it->second);
    }
    resolving = false;
    resolvingKeyPath.clear();
}

}  // namespace hw
