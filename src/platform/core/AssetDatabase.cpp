#include "platform/core/AssetDatabase.h"

#include "platform/core/LoadContext.h"

namespace hw {

Asset* AssetDatabase::Find(std::type_index kind, std::string_view name) const {
    auto it = assets.find(kind);
    if (it == assets.end()) return nullptr;
    auto a = it->second.find(name);
    return a == it->second.end() ? nullptr : a->second.get();
}

void AssetDatabase::ReadAssetFile(const nlohmann::json& doc, LoadContext& ctx) {
    if (!doc.is_object()) ctx.Fail("expected an object of asset sections");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool known = false;
        for (const auto& k : kinds)
            if (k.section == it.key()) known = true;
        if (!known) {
            LoadContext::KeyScope s(ctx, it.key());
            ctx.Fail("unknown asset section");
        }
    }
    // Sections in registration order, so materials can name textures read before them.
    for (const auto& k : kinds) {
        auto sec = doc.find(k.section);
        if (sec == doc.end()) continue;
        LoadContext::KeyScope s(ctx, k.section);
        if (!sec->is_object()) ctx.Fail("expected an object of NAME: {...}");
        for (auto it = sec->begin(); it != sec->end(); ++it) {
            LoadContext::KeyScope n(ctx, it.key());
            if (Find(k.id, it.key())) ctx.Fail("asset defined twice");
            auto a = k.read(it.value(), ctx);
            a->name = it.key();
            assets[k.id][it.key()] = std::move(a);
        }
    }
}

SceneObject* AssetDatabase::FindTemplate(std::string_view name) const {
    auto it = templates.find(std::string(name));
    return it == templates.end() ? nullptr : it->second.get();
}

void AssetDatabase::AddTemplate(std::string name, std::unique_ptr<SceneObject> prototype) {
    templates[std::move(name)] = std::move(prototype);
}

}  // namespace hw
