#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/SceneLoader.h"

namespace hw {

class SceneObject;

// The components and children of an object that its scene gets from elsewhere, built when the
// object first becomes active: a file included as one object (a level under LevelsData), or a
// template's prototype (the trucks under PlayerCars). A file is read and parsed once and built
// straight into each object that needs it; it is read again only when its text changed. Shared
// by the objects of every load of the scene.
class DeferredContent {
public:
    using Header = SceneLoader::GivenHeader;
    // A file included as one object; `given` says which of the header the include gave itself
    // (the rest comes from the file when built).
    DeferredContent(const SceneLoader& loader, std::string file, std::vector<std::string> includeStack, int depth,
                    Header given);
    // A template instance: its header came from the prototype when the scene was read.
    DeferredContent(const SceneLoader& loader, std::string templateName);

    // Builds the content into `target` (with the file's tag, layer and transform where the include
    // gave none), parsing the file the first time and again only when its text changed. Throws
    // SceneLoadError naming the file, with `target` as it was. What the reader stood in for is
    // added to `warnings`.
    void BuildInto(SceneObject& target, std::vector<std::string>* warnings);

    // The file as the scene names it ("levels/level_07.json"), or the template's name.
    const std::string& file() const { return name; }
    // Whether the file is read and parsed (building from here on reads nothing but its text).
    bool IsParsed() const { return doc.has_value(); }

private:
    SceneLoader loader;
    bool fromTemplate = false;
    std::string name;
    std::vector<std::string> includeStack;
    int depth = 0;
    Header given;
    std::string text;  // the file as it was when last read
    bool read = false;
    std::optional<nlohmann::json> doc;
    std::string error;  // why the text as read cannot be parsed
};

}  // namespace hw
