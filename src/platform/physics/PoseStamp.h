#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace hw {

class SceneObject;

// The local transforms along an object's parent chain as they stood when its world pose was
// last worked out. While every one of them stands as it stood (same parents, same numbers),
// the world pose is the same, bit for bit, and need not be worked out or handed on again.
class PoseStamp {
public:
    // Whether the object, a parent or `offset` (a collider's centre) changed since the last
    // call, or this is the first; either way the stamp now holds how they stand.
    bool Moved(const SceneObject& object, Vec3 offset = {});
    // The next Moved answers true (the pose was set from elsewhere).
    void Clear() { valid = false; }

private:
    struct Link {
        const SceneObject* object;  // compared, never followed
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    std::vector<Link> links;  // from the object up to its root
    Vec3 offset{};
    bool valid = false;
};

}  // namespace hw
