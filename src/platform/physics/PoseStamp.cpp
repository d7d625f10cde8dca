#include "platform/physics/PoseStamp.h"

#include <cstring>

#include "platform/core/SceneObject.h"

namespace hw {

namespace {

// Bit for bit: -0 and 0 give poses that differ in their last bits, and a NaN stays a NaN.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool PoseStamp::Moved(const SceneObject& object, Vec3 newOffset) {
    bool moved = !valid || !Same(newOffset, offset);
    offset = newOffset;
    valid = true;
    size_t i = 0;
    for (const SceneObject* o = &object; o; o = o->parent(), ++i) {
        const Transform& t = o->transform();
        if (i == links.size()) {
            links.push_back({o, t.localPosition, t.localRotation, t.localScale});
            moved = true;
            continue;
        }
        Link& l = links[i];
        if (l.object != o || !Same(l.position, t.localPosition) || !Same(l.rotation, t.localRotation) ||
            !Same(l.scale, t.localScale)) {
            l = {o, t.localPosition, t.localRotation, t.localScale};
            moved = true;
        }
    }
    if (i != links.size()) {
        links.resize(i);  // the object went higher up the hierarchy
        moved = true;
    }
    return moved;
}

}  // namespace hw
