#include "gameplay/GameplayTypes.h"

#include "gameplay/Constants.h"
#include "gameplay/Manager.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterGameplayTypes(TypeRegistry& types) {
    Constants::Reflect(types);
    Manager::Reflect(types);
}

}  // namespace hw
