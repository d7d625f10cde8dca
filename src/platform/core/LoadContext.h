#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/StringHash.h"

namespace hw {

class SceneObject;
class Component;
class Asset;
class TypeRegistry;
class AssetDatabase;

// A scene, template or settings file that cannot be used. The message names the file,
// the object path and the key.
class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Old-to-new addresses when an object tree is copied, so references inside the copy point
// into the copy.
struct RemapTable {
    const TypeRegistry* types = nullptr;
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// What field readers need while a file is being read: where they are (for messages),
// assets by name, and deferred references by id, resolved once the whole file is read.
class LoadContext {
public:
    LoadContext(const TypeRegistry& types, const AssetDatabase& assets) : types(types), assets(assets) {}

    const TypeRegistry& types;
    const AssetDatabase& assets;

    [[noreturn]] void Fail(std::string_view message) const;
    // Something the file asks for that the game can stand in for (a missing picture): the
    // message, with where it is, goes to `warnings` when the reader keeps them.
    void Warn(std::string_view message) const;
    std::vector<std::string>* warnings = nullptr;
    // Scene data (scenes, levels, templates): an asset it names that the game lacks is drawn
    // as its kind's placeholder and reported, not refused. The game's own asset table stays strict.
    bool standIns = false;

    // Where the reader is: file, object path and key stack. Keys are kept as views or
    // indices and only turned into text when a message needs them.
    std::string file;
    std::string objectPath;
    struct KeyPart {
        std::string owned;
        std::string_view a, b;  // "a" or "a.b"
        long index = -1;
    };
    std::vector<KeyPart> keys;
    size_t keyBase = 0;  // keys below this belong to an enclosing object

    struct KeyScope {
        LoadContext& ctx;
        size_t depth;
        KeyScope(LoadContext& c, std::string key) : ctx(c), depth(c.keys.size()) {
            ctx.keys.push_back({std::move(key), {}, {}, -1});
        }
        KeyScope(LoadContext& c, const char* key) : ctx(c), depth(c.keys.size()) {
            ctx.keys.push_back({{}, key, {}, -1});
        }
        KeyScope(LoadContext& c, std::string_view a, std::string_view b) : ctx(c), depth(c.keys.size()) {
            ctx.keys.push_back({{}, a, b, -1});
        }
        KeyScope(LoadContext& c, size_t index) : ctx(c), depth(c.keys.size()) {
            ctx.keys.push_back({{}, {}, {}, static_cast<long>(index)});
        }
        // Unwinding after a failure may meet a key stack that a nested reader replaced.
        ~KeyScope() {
            if (ctx.keys.size() > depth) ctx.keys.resize(depth);
        }
    };
    // The current keys as "components.0.Linker.speed".
    std::string KeyPath() const;

    // The objects of a file by their ids.
    using IdMap = std::unordered_map<std::string, SceneObject*, StringHash, std::equal_to<>>;
    // A reference written "@id"; `apply` runs after the file is read with the object and the id,
    // and may call Fail (the location is restored for the message).
    using ApplyReference = std::function<void(SceneObject*, std::string_view id)>;
    void DeferReference(std::string_view id, ApplyReference apply);
    // A reference written "template:NAME": a prototype from assets/templates.
    SceneObject* FindTemplate(std::string_view name) const;
    Asset* FindAsset(std::type_index kind, std::string_view name) const;

    // Runs every deferred reference against the ids gathered while reading.
    void ResolveReferences(const IdMap& ids);

private:
    // The current keys as KeyPath spells them, added to `out`.
    void AppendKeyPath(std::string& out) const;

    // A reference waiting for its object. Its id and where it was read (file, object path, keys)
    // lie one after the other in `pendingText`, so a reference costs no string of its own.
    struct Pending {
        ApplyReference apply;
        size_t at;  // where its text starts in pendingText
        uint32_t idSize, fileSize, objectPathSize, keyPathSize;
    };
    bool resolving = false;  // deferred references run with the keys they were read at
    std::string resolvingKeyPath;
    std::vector<Pending> pending;
    std::string pendingText;
};

}  // namespace hw
