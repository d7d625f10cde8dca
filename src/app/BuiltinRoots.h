#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace hw {

class Engine;

// The engine's own services as script roots, read and written like component fields:
// Time, RenderSettings, Audio, System, Scene, Input and Settings (`Time.timeScale`,
// `System.lastOpenedUrl`, `Scene.name`).
class BuiltinRoots {
public:
    static bool Has(std::string_view root);
    // Whether the table itself serves `root.field` (else the root's record may).
    static bool Serves(std::string_view root, std::string_view field);
    // The root as a reflected record, for the fields the table leaves to the registry
    // (RenderSettings' fog and quality details); null when the root has none.
    static Value Record(Engine& engine, std::string_view root);
    // The value of `root.field`; throws ScriptError naming an unknown field.
    static Value Read(Engine& engine, std::string_view root, std::string_view field);
    // Sets `root.field`; throws ScriptError when the field is unknown, read-only or the value
    // does not fit.
    static void Write(Engine& engine, std::string_view root, std::string_view field, const Value& value);
    // Every field of a root, for messages.
    static std::vector<std::string> Fields(std::string_view root);
};

}  // namespace hw
