#include "widgets/WidgetTypes.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterWidgetTypes(TypeRegistry& types) {
    (void)types;
}

}  // namespace hw
