#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneLoader.h"

namespace hw {

class SceneObject;

// The components and children of an object that its scene includes from a file of their own
// (a level under LevelsData), built when the object first becomes active. The file is read
// and built once; every later object that needs it gets a copy of what was built. Shared by
// the object in the cached scene and every copy of it.
class DeferredContent {
public:
    // Which of the header the include gave itself; the rest comes from the file when built.
    struct Header {
        bool tag = false, layer = false, position = false, rotation = false, scale = false;
    };
    DeferredContent(const SceneLoader& loader, std::string file, std::string fullPath,
                    std::vector<std::string> includeStack, int depth, Header given);

    // Gives `target` a copy of the content (and the file's tag, layer and transform where the
    // include gave none), reading the file the first time and again only
    // when its text changed. Throws SceneLoadError naming the file (the same error again,
    // without a new parse, while the file stays as it is). What the reader stood in for is
    // added to `warnings` on the build that met it.
    void BuildInto(SceneObject& target, std::vector<std::string>* warnings);

    // The file as the scene names it ("levels/level_07.json").
    const std::string& file() const { return name; }
    // Whether the content was built from the file (copies are cheap from here on).
    bool IsBuilt() const { return built != nullptr; }

private:
    SceneLoader loader;
    std::string name, fullPath;
    std::vector<std::string> includeStack;
    int depth;
    Header given;
    std::string text;  // the file as it was when last read
    bool read = false;
    std::unique_ptr<SceneObject> built;
    std::string error;  // why the text as read cannot be built
};

}  // namespace hw
