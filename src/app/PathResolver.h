#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace hw {

class Engine;
class Component;
class SceneObject;
class TypeInfo;

// Finds what a script names in the running game.
//
// OBJECT: `Canvas/MenuPanel/PlayButton` (a path of names from a root of the persistent scene,
// then of the active scene; inactive objects too), `@TYPE` (the object of the first active
// component of that type) or `#TAG` (the first active object with that tag), each optionally
// followed by `/NAME` or `/[INDEX]` steps to a child.
//
// VALUE PATH: `ROOT.STEP.STEP...`. ROOT is a built-in root (Time, RenderSettings, Audio,
// System, Scene, Input, Settings), a type (its class-wide instance when it has one, else its
// first active component), an OBJECT that starts with @ or # or holds a '/', or else the
// bare name of a root object (`Canvas.active`). Each STEP
// reads on: a scene object gives name, tag, layer, active, activeSelf, activeInHierarchy,
// children, childCount, parent, position, localPosition, eulerAngles (world, degrees) and
// its components by type name; a component gives its fields, enabled and gameObject; a list
// an index (`env.1` or `env[1]`) or count; a record or an asset its registered fields (an
// asset also name and displayName); a vector x, y, z; a colour r, g, b, a.
class PathResolver {
public:
    explicit PathResolver(Engine& engine) : engine(engine) {}

    // The object OBJECT names, or nullptr when there is none. Throws ScriptError when the
    // text is malformed or names an unknown type.
    SceneObject* FindObject(std::string_view path) const;
    // The component a type root stands for, or nullptr when none exists now. Throws
    // ScriptError for a type that is not registered.
    Component* FindComponent(std::string_view typeName) const;
    // The first active, enabled component of the registered type `type`, or nullptr.
    Component* FirstActive(const TypeInfo& type) const;

    // Reads a value path; throws ScriptError naming the step that cannot be taken.
    Value Read(std::string_view path) const;
    // Writes the last step of a value path.
    void Write(std::string_view path, const Value& value) const;

    // "TYPE.FIELD.2" into its steps ("env[1]" becomes "env", "1"); the root stays whole.
    static std::vector<std::string> SplitPath(std::string_view path);
    // The registered fields of `type`, listed for messages.
    static std::string FieldList(const TypeInfo& type);

private:
    Value ReadRoot(const std::vector<std::string>& steps, size_t& next) const;
    Value Step(const Value& from, const std::string& step, const std::string& where) const;
    void WriteStep(const Value& target, const std::string& step, const Value& value, const std::string& where) const;
    SceneObject* Descend(SceneObject* from, std::string_view steps) const;
    const TypeInfo* TypeOfComponent(const Component& c) const;

    Engine& engine;
};

}  // namespace hw
