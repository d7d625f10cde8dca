#pragma once
#include <memory>
#include <vector>

#include "platform/core/SceneObject.h"

namespace hw {

class TypeRegistry;

// Deep-copies an object tree with its components; references that point inside the copied
// tree are re-pointed to the copies, references outside it are kept.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, const TypeRegistry& types);

// Copies several trees as one (a scene's roots): references from one tree into another point
// at the copies too.
std::vector<std::unique_ptr<SceneObject>> CloneTrees(const std::vector<const SceneObject*>& originals,
                                                     const TypeRegistry& types);

// Gives `target` copies of the components and children of `original`, leaving its name, flag
// and transform alone; references to `original` itself point at `target`.
void CloneInto(const SceneObject& original, SceneObject& target, const TypeRegistry& types);

}  // namespace hw
