#include "cameras/CameraTypes.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterCameraTypes(TypeRegistry& types) {
    (void)types;
}

}  // namespace hw
