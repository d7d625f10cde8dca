#pragma once
#include "platform/core/Math.h"

namespace hw {

class SceneObject;

// Position, rotation and scale of a scene object, local to its parent. World values walk the
// parent chain on demand; the hierarchy itself lives in SceneObject.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(owner) {}

    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    SceneObject& gameObject() const { return owner; }
    Transform* parent() const;

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { localRotation = Quat::Euler(e); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    // Turns by Euler angles about the object's own axes.
    void Rotate(Vec3 eulerDegrees) { localRotation = (localRotation * Quat::Euler(eulerDegrees)).Normalized(); }
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());

    int childCount() const;
    Transform* GetChild(int index) const;

private:
    SceneObject& owner;
};

}  // namespace hw
