/*
 * Turns an object by the pointer axes once per frame, after Start has frozen the rotation of any
 * Rigidbody beside it. `axes` picks yaw, pitch or both; pitch builds up in `rotationY`, while yaw
 * is kept in the transform alone.
 */
#include "cameras/MouseLook.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

void MouseLook::Start() {
    // The physics must not turn what the pointer turns.
    if (auto* body = GetComponent<Rigidbody>()) {
        body->freezeRotationX = true;
        body->freezeRotationY = true;
        body->freezeRotationZ = true;
    }
}

void MouseLook::Update() {
    const Input& in = engine().input;
    Transform& t = transform();
    switch (axes) {
        case RotationAxes::MouseXAndY: {
            float yaw = t.localEulerAngles().y + in.GetAxis("Mouse X") * sensitivityX;
            // The stored sum is clamped, not just the angle shown, so movement past a limit is not
            // saved up: at 60 with the default limits, further upward movement leaves 60, and the
            // first movement back shows at once.
            rotationY = Mathf::Clamp(rotationY + in.GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
            t.SetLocalEulerAngles({-rotationY, yaw, 0});
            break;
        }
        case RotationAxes::MouseX:
            t.Rotate({0, in.GetAxis("Mouse X") * sensitivityX, 0});
            break;
        case RotationAxes::MouseY: {
            // Yaw is read and written back unchanged, so a turn made by other code survives the
            // pitch update.
            float yaw = t.localEulerAngles().y;
            rotationY = Mathf::Clamp(rotationY + in.GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
            t.SetLocalEulerAngles({-rotationY, yaw, 0});
            break;
        }
    }
}

void MouseLook::Reflect(TypeRegistry& types) {
    types.Component<MouseLook>("MouseLook")
        .Field("axes", &MouseLook::axes)
        .Field("sensitivityX", &MouseLook::sensitivityX)
        .Field("sensitivityY", &MouseLook::sensitivityY)
        .Field("minimumX", &MouseLook::minimumX)
        .Field("maximumX", &MouseLook::maximumX)
        .Field("minimumY", &MouseLook::minimumY)
        .Field("maximumY", &MouseLook::maximumY)
        .Field("rotationY", &MouseLook::rotationY);
}

}  // namespace hw
