#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hw {

class Component;
class DeferredContent;
class Engine;
class Scene;
class TagIndex;
struct TagBucket;

// A node of a scene: name, tag, layer, own active flag, transform, ordered children and
// components. Roots are owned by their scene, children by their parent.
class SceneObject {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    int layer = 0;

    // The tag ("tag" in scene files); changed through SetTag so the engine's index follows.
    const std::string& tag() const { return tagValue; }
    void SetTag(std::string newTag);

    Transform& transform() { return xform; }
    const Transform& transform() const { return xform; }

    // Own flag; the object runs when it and all its parents are active.
    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const { return activeInTree; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tagValue == t; }

    SceneObject* parent() const { return parentObj; }
    int childCount() const { return static_cast<int>(children.size()); }
    SceneObject* GetChild(int index) const;
    // Direct child by name, or nullptr.
    SceneObject* FindChild(std::string_view childName) const;
    // Path of names below this object ("Panel/Button"), or nullptr.
    SceneObject* FindPath(std::string_view path) const;
    // Moves this object under `newParent` (nullptr: a root of its current scene).
    void SetParent(SceneObject* newParent, bool keepWorldPosition = true);
    // Takes ownership of a detached object as the last child, keeping its local transform.
    SceneObject* AddChild(std::unique_ptr<SceneObject> child);
    int SiblingIndex() const;
    // "Root/Child/Grandchild" for messages.
    std::string Path() const;

    // Adds a component of a registered type; Awake/OnEnable run at once when the object is active.
    template <class T>
    T* AddComponent();
    Component* AddComponent(std::shared_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return components; }
    // First component whose registered type has this name.
    Component* GetComponentByTypeName(std::string_view typeName) const;

    Engine* engine() const { return engineRef; }
    Scene* scene() const;
    bool IsDestroyed() const { return !life->alive; }
    bool IsTemplate() const { return isTemplate; }

    const std::shared_ptr<LifeToken>& LifeTokenOf() const { return life; }

    // An object whose components and children come from a file of their own (a level under
    // LevelsData) has them built the first time it becomes active; until then it has only
    // its name, tag, layer, flag and transform.
    bool HasDeferredContent() const { return deferred != nullptr; }
    // Builds deferred content now without waking it (an inactive object stays asleep); false
    // when its file could not be read, with the reason in ContentError(). Built at most once.
    bool EnsureContent();
    // Why the deferred content could not be built, or empty.
    const std::string& ContentError() const { return contentError; }
    void SetDeferredContent(std::shared_ptr<DeferredContent> content) { deferred = std::move(content); }
    const std::shared_ptr<DeferredContent>& DeferredContentOf() const { return deferred; }

    // Depth-first walk of this object and its descendants.
    void Visit(const std::function<void(SceneObject&)>& fn);
    // The same walk over objects active in the hierarchy only, never entering a switched-off
    // subtree (the 29 levels not being played); stops as soon as `fn` returns true. Returns
    // whether it was stopped.
    bool VisitActive(const std::function<bool(SceneObject&)>& fn);

private:
    friend class Engine;
    friend class Scene;
    friend class SceneLoader;
    friend class Transform;
    friend class TagIndex;
    friend std::unique_ptr<SceneObject> CloneTree(const SceneObject&, const class TypeRegistry&);

    void SetEngineRecursive(Engine* e, Scene* s);
    std::unique_ptr<SceneObject> DetachChild(SceneObject* child);
    // The component list changed (one added or taken away): typed lookups ask it again.
    void ComponentsChanged() { typeHitCount = 0; }
    void RememberType(const std::type_info& type, const void* found) const;

    Transform xform{*this};
    std::string tagValue = "Untagged";
    TagBucket* tagBucket = nullptr;  // where the engine's tag index holds this object while active
    size_t tagSlot = 0;
    bool activeFlag = true;
    bool activeInTree = false;  // kept up to date by the engine
    bool isTemplate = false;    // prototypes for Instantiate never run
    bool destroyQueued = false;
    SceneObject* parentObj = nullptr;
    Scene* ownerScene = nullptr;  // for roots
    Engine* engineRef = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children;
    std::vector<std::shared_ptr<Component>> components;
    // GetComponent's answers by type, for the few types this object is asked about every
    // frame (nullptr: it has none). Good until the component list changes. Held in the
    // object itself: asking a new type never allocates.
    struct TypeHit {
        const std::type_info* type;
        const void* found;  // a T*, for the T of `type`
    };
    static constexpr std::size_t MaxTypeHits = 8;  // only a few types are asked about on one object
    mutable std::array<TypeHit, MaxTypeHits> typeHits{};
    mutable std::uint8_t typeHitCount = 0;
    std::shared_ptr<LifeToken> life;
    std::shared_ptr<DeferredContent> deferred;  // shared with the copies of this object
    std::string contentError;
};

template <class T>
T* SceneObject::AddComponent() {
    return static_cast<T*>(AddComponent(std::make_shared<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    const std::type_info& type = typeid(T);
    for (std::size_t i = 0; i < typeHitCount; ++i)
        if (typeHits[i].type == &type) return static_cast<T*>(const_cast<void*>(typeHits[i].found));
    T* found = nullptr;
    for (const auto& c : components)
        if ((found = dynamic_cast<T*>(c.get()))) break;
    RememberType(type, found);
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInTree && !isTemplate) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<SceneObject*>(this)->Visit([&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (auto* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
}

}  // namespace hw
