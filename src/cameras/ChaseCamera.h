#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/BoundedEnumCodec.h"

namespace hw {

class Engine;
class TypeRegistry;

// The driving camera of a level: follows the truck in play (the object tagged "Player",
// looked up again whenever the one it followed is gone, as after a revive), eases towards
// its place behind it, and never goes into the ground. The key "C" cycles its views; the cab
// view looks out from the driver's seat through the windscreen. Dragging with the right mouse
// button, or the gamepad's right stick ("Look X", "Look Y"), turns the chase views around the
// truck; let go, they ease back behind it. Holding the look-back key shows the road behind.
class ChaseCamera : public Component {
public:
    enum class View { Behind = 0, High = 1, Cab = 2 };
    static constexpr int ViewCount = 3;

    Ref<SceneObject> target;  // the truck followed; found by its tag when empty
    View view = View::Behind;
    std::string switchKey = "C";
    std::string lookBackKey = "Q";  // held: the view turned to the road behind
    int orbitMouseButton = 1;       // 0 left, 1 right, 2 middle; held while dragging turns the view
    float orbitSpeed = 3.5f;        // degrees per unit of "Mouse X" / "Mouse Y" while dragging
    float stickSpeed = 140;         // degrees per second at full right stick
    float returnDelay = 1.0f;       // seconds after letting go before the view turns back
    float returnSharpness = 3;      // 1/s: how quickly it then comes round behind
    float minElevation = 4;         // degrees the turned view stays above the truck
    float maxElevation = 75;
    float behindDistance = 10;  // metres behind the truck's origin
    float behindHeight = 3.8f;  // metres above it
    float highDistance = 17;
    float highHeight = 11;
    Vec3 cabOffset{-0.45f, 2.1f, 0.6f};  // the driver's eye, in the truck's frame, for a truck without a windscreen
    float cabEyeAhead = 0.1f;            // metres the eye sits ahead of the windscreen "Cab/Windshield"
    float cabPitch = 5;                  // degrees the cab view looks down
    float lookHeight = 1.6f;             // the point looked at, above the truck's origin
    float lookAhead = 3;                 // and ahead of it, metres
    float followSharpness = 5;           // 1/s: how quickly the camera closes on its place
    float groundClearance = 0.6f;        // the least height kept above the ground below it

    // Next view in the cycle behind, high, cab.
    void NextView();
    // How far the player has turned the chase view round the truck (yaw, degrees, -180..180)
    // and up or down from its usual height (pitch, degrees).
    float orbitYaw() const { return yaw; }
    float orbitPitch() const { return pitch; }
    bool lookingBack() const { return lookBack; }
    // The driver's eye in the truck's own frame: at the driver's side, just ahead of the
    // windscreen at its height (cabOffset when the truck has none).
    Vec3 CabEye(const SceneObject& truck) const;
    // Moves the camera straight to its place, without easing (a cut).
    void Snap();

    void LateUpdate() override;

    static void Reflect(TypeRegistry& types);

private:
    SceneObject* FindTarget();
    // Turns the view by the mouse or the right stick, and back behind once let go.
    void Orbit(const Engine& e);
    // Where the camera wants to be and the point it looks at, behind or high.
    void Goal(const SceneObject& truck, Vec3& position, Vec3& look) const;
    // The position pulled up out of the ground and in front of scenery between truck and camera.
    Vec3 KeepClear(const SceneObject& truck, Vec3 from, Vec3 position) const;

    bool snap = true;
    Vec3 followed;             // where the truck was at the last frame
    float yaw = 0, pitch = 0;  // the player's turn of the chase views
    float idle = 0;            // seconds since the player last turned the view
    bool lookBack = false;
};

template <>
struct FieldCodec<ChaseCamera::View> : BoundedEnumCodec<ChaseCamera::View, 0, 2> {};

}  // namespace hw
