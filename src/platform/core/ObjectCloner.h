#pragma once
#include <memory>

#include "platform/core/SceneObject.h"

namespace hw {

class TypeRegistry;

// Deep-copies an object tree with its components; references that point inside the copied
// tree are re-pointed to the copies, references outside it are kept.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, const TypeRegistry& types);

}  // namespace hw
