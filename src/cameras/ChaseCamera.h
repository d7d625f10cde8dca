#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/BoundedEnumCodec.h"

namespace hw {

class TypeRegistry;

// The driving camera of a level: follows the truck in play (the object tagged "Player",
// looked up again whenever the one it followed is gone, as after a revive), eases towards
// its place behind it, and never goes into the ground. The key "C" cycles its views.
class ChaseCamera : public Component {
public:
    enum class View { Behind = 0, High = 1, Cab = 2 };
    static constexpr int ViewCount = 3;

    Ref<SceneObject> target;  // the truck followed; found by its tag when empty
    View view = View::Behind;
    std::string switchKey = "C";
    float behindDistance = 10;  // metres behind the truck's origin
    float behindHeight = 3.8f;  // metres above it
    float highDistance = 17;
    float highHeight = 11;
    Vec3 cabOffset{-0.45f, 2.1f, 0.6f};  // the driver's eye, in the truck's frame
    float lookHeight = 1.6f;             // the point looked at, above the truck's origin
    float lookAhead = 3;                 // and ahead of it, metres
    float followSharpness = 5;           // 1/s: how quickly the camera closes on its place
    float groundClearance = 0.6f;        // the least height kept above the ground below it

    // Next view in the cycle behind, high, cab.
    void NextView();
    // Moves the camera straight to its place, without easing (a cut).
    void Snap();

    void LateUpdate() override;

    static void Reflect(TypeRegistry& types);

private:
    SceneObject* FindTarget();
    // Where the camera wants to be and the point it looks at, behind or high.
    void Goal(const SceneObject& truck, Vec3& position, Vec3& look) const;
    // The position pulled up out of the ground and in front of scenery between truck and camera.
    Vec3 KeepClear(const SceneObject& truck, Vec3 from, Vec3 position) const;

    bool snap = true;
    Vec3 followed;  // where the truck was at the last frame
};

template <>
struct FieldCodec<ChaseCamera::View> : BoundedEnumCodec<ChaseCamera::View, 0, 2> {};

}  // namespace hw
