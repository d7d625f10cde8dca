#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Scene.h"

namespace hw {

class TypeRegistry;
class AssetDatabase;
class DeferredContent;

// Reads scene and template files. Strict: an unknown type, field, operation or id is a
// SceneLoadError naming the file, the object path and the key; an unknown sprite, texture,
// material or mesh is drawn as its kind's placeholder and told in `warnings` with the same. Nothing of a failed file is
// kept, so a scene that fails is never half-applied.
//
// A scene file: { "scene": "GamePlay", "objects": [ OBJECT, ... ] }
// OBJECT: { "id", "name", "tag", "layer", "active", "position", "rotation", "scale",
//           "components": [ { "type": "T", FIELD: VALUE, ... } ],
//           "children": [ OBJECT | { "include": "levels/level_01.json" } | { "template": "NAME", ... } ] }
// An include with keys of its own ({ "include": FILE, "name": "Level 01", "active": false })
// stands for the one object FILE holds, whose ids are its own: named and switched as the
// include says (active unless it says otherwise), with the file's tag, layer and transform
// where the include does not give them.
class SceneLoader {
public:
    SceneLoader(const TypeRegistry& types, const AssetDatabase& assets) : types(types), assets(assets) {}
    const TypeRegistry& Types() const { return types; }
    const AssetDatabase& Assets() const { return assets; }

    // Objects inside objects at most this deep, counted through includes.
    static constexpr int MaxObjectDepth = 200;

    // Reads a whole scene file (path relative to the asset root or absolute).
    std::unique_ptr<Scene> LoadScene(const std::string& path) const;
    std::unique_ptr<Scene> LoadSceneJson(const nlohmann::json& doc, const std::string& fileName) const;
    // Reads one template file: a single OBJECT, kept inactive as a prototype.
    std::unique_ptr<SceneObject> LoadTemplate(const std::string& path) const;

    // Which of an object's header its include gave itself (the rest comes from the file).
    struct GivenHeader {
        bool tag = false, layer = false, position = false, rotation = false, scale = false;
    };
    // Reads the parsed file included as one object into `target`: its components and children,
    // and its tag, layer and transform where the include gave none (the include's name and flag
    // stay). The file's ids are its own, its root's id naming `target`. `includeStack` and
    // `depth` say where it is included from. Throws SceneLoadError naming the file, with
    // `target` as it was.
    void LoadIncludedObjectInto(const nlohmann::json& doc, const std::string& file,
                                const std::vector<std::string>& includeStack, int depth, SceneObject& target,
                                GivenHeader given) const;
    // Gives `target` copies of the components and children of a template's prototype (the
    // content of a template instance). Throws SceneLoadError when there is no such template.
    void LoadTemplateInto(const std::string& templateName, SceneObject& target) const;

    // Where the readers put what they stood in for (a missing texture drawn as the checker).
    std::vector<std::string>* warnings = nullptr;
    // Where the readers put every file they read, with its text (to tell later whether it changed).
    std::vector<std::pair<std::string, std::string>>* sources = nullptr;
    // Where the readers keep the files included as lists of objects, parsed, by their full path,
    // so that a later build of the same scene parses none of them again.
    std::unordered_map<std::string, nlohmann::json>* parsedIncludes = nullptr;
    // Where the readers keep what each deferred object is built from, by its entry in the parsed
    // document, so that every build of the same document shares one (each level parsed once).
    std::unordered_map<const nlohmann::json*, std::shared_ptr<DeferredContent>>* deferredContents = nullptr;
    // Objects included as one object, and template instances, get their content the first time
    // they become active, not when the scene is read (the 29 levels not played, the trucks not
    // chosen).
    bool deferObjectIncludes = false;

private:
    struct Reader;
    const TypeRegistry& types;
    const AssetDatabase& assets;
};

}  // namespace hw
