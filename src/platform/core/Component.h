#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace hw {

class SceneObject;
class Transform;
class Engine;
class TypeInfo;
class Collider;
struct Collision;
struct Time;
class PrefsStore;
class Log;

// Base of every behaviour attached to a scene object. The scene calls the hooks in a fixed
// order (see Engine::Frame): Awake the first time the object is active in the hierarchy, then
// OnEnable; Start before the component's first Update; OnDisable and OnDestroy on the way out.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component();
    // Copies the fields of a component for Instantiate; the copy belongs to no object yet.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(Collision& collision) {}

    // The object this component is on; nullptr once the component was destroyed.
    SceneObject* gameObject() const { return owner; }
    Transform& transform() const;
    Engine& engine() const;
    const TypeInfo* ReflectedType() const { return type; }

    // The component's own switch; it runs when enabled and its object is active in the hierarchy.
    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return !life->alive; }

    // Delayed calls by operation name; they count game time and outlive deactivation.
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;

    // Timed routines, owned by this component; they stop when the object is deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Typed lookups on the owning object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    const std::shared_ptr<LifeToken>& LifeTokenOf() const { return life; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class TypeRegistry;

    SceneObject* owner = nullptr;
    const TypeInfo* type = nullptr;
    std::shared_ptr<LifeToken> life;
    bool enabledFlag = true;
    bool awoken = false;
    bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool started = false;
    bool startQueued = false;
};

}  // namespace hw

#include "platform/core/SceneObject.h"

namespace hw {
template <class T>
T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner ? owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
}  // namespace hw
