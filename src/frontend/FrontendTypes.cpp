#include "frontend/FrontendTypes.h"

#include "frontend/SelectLevel.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterFrontendTypes(TypeRegistry& types) {
    SelectLevel::Reflect(types);
}

}  // namespace hw
