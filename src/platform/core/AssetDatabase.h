#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/StringHash.h"
#include "platform/core/SceneObject.h"

namespace hw {

class LoadContext;

// The named assets of the game (textures, materials, sprites, sounds, meshes) and the
// object templates that Instantiate copies. Asset kinds are registered by the platform
// parts that define them; each kind is read from its section of assets/assets.json.
class AssetDatabase {
public:
    AssetDatabase() = default;
    AssetDatabase(const AssetDatabase&) = delete;

    // Where assets live on disk (scenes/, levels/, templates/, assets.json).
    std::string root;

    // The file that `relative` names inside `root` (under `folder` of it, when given), after
    // following links; "" with `why` set ("is absolute: ...", "leads outside the asset folder")
    // when the path is empty, absolute, or leads outside.
    // Paths that scene data and assets.json name go through here, never joined by hand.
    std::string ResolvePath(std::string_view relative, std::string& why, std::string_view folder = {}) const;
    // What is wrong with `relative` as written, without looking at the disk (empty, absolute, or
    // leading out through ".."), or "": a first check for a file read later through ResolvePath.
    static std::string PathProblem(std::string_view relative);

    // Registers an asset kind: `section` is its key in assets.json, `read` builds one asset
    // from its entry (name already set) and may call ctx.Fail.
    template <class A>
    void RegisterKind(std::string section, std::function<void(A&, const nlohmann::json&, LoadContext&)> read);

    // Adds an asset from code; replaces one of the same kind and name.
    template <class A>
    A* Add(std::string name, std::unique_ptr<A> asset);
    template <class A>
    A* Add(std::string name) {
        return Add<A>(std::move(name), std::make_unique<A>());
    }

    Asset* Find(std::type_index kind, std::string_view name) const;
    template <class A>
    A* Find(std::string_view name) const {
        return static_cast<A*>(Find(std::type_index(typeid(A)), name));
    }
    template <class A>
    std::vector<A*> All() const;

    // Reads every registered section of an assets.json document (throws SceneLoadError).
    void ReadAssetFile(const nlohmann::json& doc, LoadContext& ctx);

    SceneObject* FindTemplate(std::string_view name) const;
    void AddTemplate(std::string name, std::unique_ptr<SceneObject> prototype);
    const std::unordered_map<std::string, std::unique_ptr<SceneObject>>& Templates() const { return templates; }

private:
    struct Kind {
        std::string section;
        std::type_index id{typeid(void)};
        std::function<std::unique_ptr<Asset>(const nlohmann::json&, LoadContext&)> read;
    };
    std::vector<Kind> kinds;
    std::unordered_map<std::type_index,
                       std::unordered_map<std::string, std::unique_ptr<Asset>, StringHash, std::equal_to<>>>
        assets;
    std::unordered_map<std::string, std::unique_ptr<SceneObject>> templates;
};

template <class A>
void AssetDatabase::RegisterKind(std::string section,
                                 std::function<void(A&, const nlohmann::json&, LoadContext&)> read) {
    Kind k;
    k.section = std::move(section);
    k.id = std::type_index(typeid(A));
    k.read = [read](const nlohmann::json& j, LoadContext& ctx) -> std::unique_ptr<Asset> {
        auto a = std::make_unique<A>();
        read(*a, j, ctx);
        return a;
    };
    kinds.push_back(std::move(k));
}

template <class A>
A* AssetDatabase::Add(std::string name, std::unique_ptr<A> asset) {
    asset->name = name;
    A* raw = asset.get();
    assets[std::type_index(typeid(A))][std::move(name)] = std::move(asset);
    return raw;
}

template <class A>
std::vector<A*> AssetDatabase::All() const {
    std::vector<A*> out;
    auto it = assets.find(std::type_index(typeid(A)));
    if (it == assets.end()) return out;
    for (auto& [n, a] : it->second) out.push_back(static_cast<A*>(a.get()));
    return out;
}

}  // namespace hw
