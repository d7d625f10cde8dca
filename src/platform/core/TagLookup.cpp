/*
 * Repeats the engine's tag search only when its tags version differs from the stored one.
 */
#include "platform/core/TagLookup.h"

#include "platform/core/Engine.h"

namespace hw {

SceneObject* TagLookup::Get(const Engine& engine) {
    if (version != engine.TagsVersion()) {
        found = engine.FindWithTag(tag);
        version = engine.TagsVersion();
    }
    return found.Get();
}

}  // namespace hw
