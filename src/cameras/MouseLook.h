#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// Turns its object with pointer movement: yaw from "Mouse X", pitch from "Mouse Y" within
// [minimumY, maximumY]. Moving the pointer up tilts the object upwards.
class MouseLook : public Component {
public:
    enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15;
    float sensitivityY = 15;
    float minimumX = -360;
    float maximumX = 360;
    float minimumY = -60;
    float maximumY = 60;
    float rotationY = 0;  // accumulated pitch, degrees; the local pitch is its negative

    void Start() override;
    void Update() override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
