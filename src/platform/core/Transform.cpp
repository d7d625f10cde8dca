/*
 * Works out world poses on demand from local values. A local setter that changes any bit calls
 * MarkMoved, which marks the subtree stale; the next world read runs Refresh, which brings the
 * ancestors up to date first through the parent's World(). The world-space setters convert into
 * the parent's space and end in the local setters, so they share the same check and marking.
 */
#include "platform/core/Transform.h"

#include <cstring>

#include "platform/core/SceneObject.h"

namespace hw {

namespace {
// Bit for bit: a zero turned negative is a change (it can show in what is worked out from it),
// a NaN written again is not.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = owner.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPos)) return;
    localPos = p;
    MarkMoved();
}

void Transform::SetLocalRotation(Quat q) {
    if (SameBits(q, localRot)) return;
    localRot = q;
    MarkMoved();
}

void Transform::SetLocalScale(Vec3 s) {
    if (SameBits(s, localScl)) return;
    localScl = s;
    MarkMoved();
}

void Transform::MarkMoved() {
    if (stale) return;  // everything below is stale already
    stale = true;
    // Counts steps from fresh to stale, so several moves between two world reads count as one.
    ++changes;
    for (const auto& child : owner.children) child->xform.MarkMoved();
}

void Transform::Refresh() const {
    if (const Transform* p = parent()) {
        const Pose& up = p->World();
        // Scale comes first, then rotation, then the offset: local (1,0,0) under an unrotated
        // parent at (10,0,0) with scale 2 lands at (12,0,0).
        world.position = up.position + up.rotation * Scale(localPos, up.scale);
        world.rotation = (up.rotation * localRot).Normalized();
        world.scale = Scale(up.scale, localScl);
    } else {
        world.position = localPos;
        world.rotation = localRot;
        world.scale = localScl;
    }
    stale = false;
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    Transform* p = parent();
    SetLocalRotation(p ? (p->rotation().Inverse() * world).Normalized() : world.Normalized());
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Pose& w = World();
    return w.position + w.rotation * Scale(local, w.scale);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Pose& w = World();
    Vec3 d = w.rotation.Inverse() * (world - w.position);
    // An axis scaled to 0 yields 0 instead of a division by zero.
    auto inv = [](float v) { return v == 0 ? 0.0f : 1.0f / v; };
    return {d.x * inv(w.scale.x), d.y * inv(w.scale.y), d.z * inv(w.scale.z)};
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    // Moving leaves the world rotation alone, so the next line still reads the old one.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // Within about 1e-6 units there is no usable direction, so the rotation stays.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

int Transform::childCount() const { return owner.childCount(); }

Transform* Transform::GetChild(int index) const {
    SceneObject* c = owner.GetChild(index);
    return c ? &c->transform() : nullptr;
}

}  // namespace hw
