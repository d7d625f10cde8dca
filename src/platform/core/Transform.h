#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace hw {

class SceneObject;

// Position, rotation and scale of a scene object, local to its parent. The world pose is
// cached: setting a local value or moving a parent marks this transform and everything below
// it as stale, and the next world query recomputes it once along the parent chain. The
// hierarchy itself lives in SceneObject.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The local values, to read; they change only through the setters so the cache sees it.
    const Vec3& localPosition = localPos;
    const Quat& localRotation = localRot;
    const Vec3& localScale = localScl;
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);

    SceneObject& gameObject() const { return owner; }
    Transform* parent() const;

    Vec3 position() const { return World().position; }
    void SetPosition(Vec3 world);
    Quat rotation() const { return World().rotation; }
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 localEulerAngles() const { return localRot.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const { return World().scale; }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    // Turns by Euler angles about the object's own axes.
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation((localRot * Quat::Euler(eulerDegrees)).Normalized()); }
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());

    int childCount() const;
    Transform* GetChild(int index) const;

    // Changes whenever the world pose changed since it was last read: a holder of a derived
    // value (a trigger's box, a drawn matrix) keeps the count it saw and redoes its work only
    // when the count differs. Reading it brings the cached pose up to date.
    uint64_t ChangeCount() const {
        World();
        return changes;
    }

    // The world pose is stale here and below (a new parent, a moved ancestor).
    void MarkMoved();

private:
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
    };
    const Pose& World() const {
        if (stale) Refresh();
        return world;
    }
    void Refresh() const;

    SceneObject& owner;
    Vec3 localPos{};
    Quat localRot{};
    Vec3 localScl{1, 1, 1};
    // Invariant: a stale transform has only stale descendants, so marking stops at the first
    // one that already is.
    mutable Pose world;
    mutable bool stale = true;
    uint64_t changes = 0;
};

}  // namespace hw
