#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace hw {

class TypeRegistry;

// The store's orbit camera: keeps the camera `distance` away from `target`, turns it with one
// finger (or the pointer while two fingers are down), tilts it within [yMinLimit, yMaxLimit]
// and zooms with the wheel or a pinch. It moves only while `canDrag` is on; the drag switch
// (CameraDragger) finds it on the object named "Camera-4-Orbit".
class CamMovement : public Component {
public:
    Ref<SceneObject> target;
    float distance = 1.5f;
    int cameraSpeed = 5;  // position step factor, clamped to [0, 1]: 1 or more lands on the goal
    float xSpeed = 175;
    float ySpeed = 75;
    float pinchSpeed = 0;
    float lastDist = 0;  // finger separation at the last pinch step, kept between pinches
    float curDist = 0;
    int yMinLimit = 10;
    int yMaxLimit = 80;
    int xLimMin = -90;
    int xLimMax = 140;
    float minDistance = 0.5f;
    float maxDistance = 1.5f;
    float x = 0;  // yaw, degrees, unbounded
    float y = 0;  // pitch, degrees, clamped every frame
    Touch touch;  // the last one-finger touch that turned the camera
    bool canDrag = false;
    bool isGarage = false;
    float newXValue = -15;
    float yOffset = 0;

    void Start() override;
    void Update() override;

    // Wraps one turn off an angle below -360 or above 360, then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    static void Reflect(TypeRegistry& types);

private:
    Routine Settle();
    bool HasCamera() const;
};

}  // namespace hw
