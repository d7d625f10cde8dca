/*
 * Registers the component type by name, with no fields or operations.
 */
#include "gameplay/um_LevelManager.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void um_LevelManager::Reflect(TypeRegistry& types) { types.Component<um_LevelManager>("um_LevelManager"); }

}  // namespace hw
