/*
 * Passes one type registry through the static Reflect of each camera component in turn; the
 * classes describe their own fields and operations, so adding a field to one needs no change here.
 */
#include "cameras/CameraTypes.h"

#include "cameras/CamMovement.h"
#include "cameras/ChaseCamera.h"
#include "cameras/CameraDragger.h"
#include "cameras/MouseLook.h"
#include "cameras/Rotate.h"
#include "cameras/RotateObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterCameraTypes(TypeRegistry& types) {
    CamMovement::Reflect(types);
    CameraDragger::Reflect(types);
    ChaseCamera::Reflect(types);
    Rotate::Reflect(types);
    RotateObject::Reflect(types);
    MouseLook::Reflect(types);
}

}  // namespace hw
