#include "world/WorldTypes.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterWorldTypes(TypeRegistry& types) {
    (void)types;
}

}  // namespace hw
