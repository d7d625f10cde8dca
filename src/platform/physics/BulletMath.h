#pragma once
// Internal to the physics layer (includes Bullet). Conversions between the engine's math and
// Bullet's: both use the same numbers (y up, positive rotation about y turns +z towards +x),
// so values pass through unchanged.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace hw {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// World pose and scale of an object: its Transform's cached world pose, worked out again along
// the chain only when it or a parent moved since it was last read.
struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

inline WorldPose PoseOf(const SceneObject& object) {
    const Transform& t = object.transform();
    return {t.position(), t.rotation(), t.lossyScale()};
}

inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

}  // namespace hw
