#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hw {

class TypeRegistry;

// A turntable: spins its object slowly about its own up axis while nobody touches the screen,
// and lets one finger turn it instead (to the stored angle `x`, within the limits).
class RotateObject : public Component {
public:
    float speed = 0;  // idle spin, degrees per second
    Vec2 FirstTouchPos;
    Vec2 LastTouchPos;
    float xMinLimit = -360;
    float xMaxLimit = 360;
    float x = 0;  // turn angle set by the finger, degrees

    void Update() override;

    // Reverses the idle spin.
    void rotateRight();
    // Makes the idle spin turn the positive way round (see the .cpp).
    void rotateLeft();

    // Wraps one turn off an angle below -360 or above 360, then clamps it to [min, max].
    static float ClampXAngle(float angle, float min, float max);

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
