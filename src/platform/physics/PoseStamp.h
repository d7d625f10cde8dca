#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace hw {

class SceneObject;

// Whether an object's world pose may have changed since it was last worked out: its
// Transform's change count (which follows its own local values, its parents' and a move to
// another parent) and the offset it was worked out with. While both stand as they stood, the
// world pose is the same, bit for bit, and need not be worked out or handed on again.
class PoseStamp {
public:
    // Whether the object, a parent or `offset` (a collider's centre) changed since the last
    // call, or this is the first; either way the stamp now holds how they stand.
    bool Moved(const SceneObject& object, Vec3 offset = {});
    // The next Moved answers true (the pose was set from elsewhere).
    void Clear() { valid = false; }

private:
    const SceneObject* object = nullptr;  // compared, never followed
    uint64_t changes = 0;
    Vec3 offset{};
    bool valid = false;
};

}  // namespace hw
