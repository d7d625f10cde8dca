#include "platform/physics/PoseStamp.h"

#include <cstring>

#include "platform/core/SceneObject.h"

namespace hw {

bool PoseStamp::Moved(const SceneObject& o, Vec3 newOffset) {
    const uint64_t now = o.transform().ChangeCount();
    // Bit for bit: -0 and 0 give poses that differ in their last bits, and a NaN stays a NaN.
    const bool moved = !valid || &o != object || now != changes || std::memcmp(&newOffset, &offset, sizeof offset) != 0;
    object = &o;
    changes = now;
    offset = newOffset;
    valid = true;
    return moved;
}

}  // namespace hw
