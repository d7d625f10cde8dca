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

// World pose and scale of an object in one walk down from its root (the same arithmetic as
// Transform::position and rotation, without their repeated walks up the chain).
struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

inline WorldPose PoseOf(const SceneObject& object) {
    const SceneObject* chain[64];
    int n = 0;
    for (const SceneObject* o = &object; o && n < 64; o = o->parent()) chain[n++] = o;
    WorldPose p;
    const Transform& root = chain[n - 1]->transform();
    p.position = root.localPosition;
    p.rotation = root.localRotation;
    p.scale = root.localScale;
    for (int i = n - 2; i >= 0; --i) {
        const Transform& t = chain[i]->transform();
        p.position = p.position + p.rotation * Scale(t.localPosition, p.scale);
        p.rotation = (p.rotation * t.localRotation).Normalized();
        p.scale = Scale(p.scale, t.localScale);
    }
    return p;
}

inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

}  // namespace hw
