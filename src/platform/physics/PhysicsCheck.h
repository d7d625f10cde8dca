#pragma once
#include <string>
#include <vector>

namespace hw {

class SceneObject;

// Checks of physics data for the level check and the loader's callers: the same problems the
// world reports when it builds the objects, found ahead of time.
class PhysicsCheck {
public:
    // One line per problem in `root` and below: "Path: Type: what is wrong". Empty when all is well.
    static std::vector<std::string> Validate(const SceneObject& root);
};

}  // namespace hw
