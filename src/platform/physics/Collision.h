#pragma once
#include "platform/core/Math.h"

namespace hw {

class SceneObject;
class Collider;
class Rigidbody;

// What a component learns when its object starts touching another collider. Valid for the
// duration of the OnCollisionEnter call only.
struct Collision {
    SceneObject* gameObject = nullptr;  // the other collider's object
    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the body the other collider belongs to, if any
    Vec3 relativeVelocity;              // the other side's velocity minus this side's, at the contact
    Vec3 point;                         // a contact point in world space
    Vec3 normal;                        // contact normal, pointing from the other side towards this one
};

}  // namespace hw
