#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/Ref.h"

namespace hw {

class Engine;
class SceneObject;

// Engine::FindWithTag for a caller that asks every frame: the answer is kept and asked again
// only once the engine's tag index changed (an object with the tag woke, was switched off,
// destroyed, retagged or moved), so it is always what FindWithTag would answer now.
class TagLookup {
public:
    explicit TagLookup(std::string tag) : tag(std::move(tag)) {}

    SceneObject* Get(const Engine& engine);

private:
    std::string tag;
    Ref<SceneObject> found;
    uint64_t version = 0;
};

}  // namespace hw
