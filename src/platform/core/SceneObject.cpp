/*
 * Keeps the tree of scene objects consistent while objects are moved, switched, tagged and given
 * components. Ownership runs downwards through the child lists, while parentObj points back up and
 * only a root holds its scene. Changes are made to the tree first and then reported to the engine,
 * which is told of an activation or deactivation only when the effective state, own flag and
 * parents together, has to change. Objects without an engine, such as ones still being assembled,
 * just store the change.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/DeferredContent.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/TagIndex.h"

namespace hw {

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)), life(std::make_shared<LifeToken>()) {}

// Components are shared and may outlive this object, so each has its life token ended and its
// owner cleared rather than being left with a dangling pointer.
SceneObject::~SceneObject() {
    TagIndex::Remove(*this);
    life->alive = false;
    for (auto& c : components) {
        c->life->alive = false;
        c->owner = nullptr;
    }
}

void SceneObject::SetActive(bool on) {
    if (activeFlag == on) return;
    activeFlag = on;
    if (!engineRef || isTemplate) return;
    // Switching on a child of an inactive parent only stores the flag, since the child still
    // cannot run. A root has no parent to hold it back and counts as having an active one.
    bool parentActive = parentObj ? parentObj->activeInTree : true;
    if (on && parentActive)
        engineRef->OnActivated(*this);
    else if (!on && activeInTree)
        engineRef->OnDeactivated(*this);
}

void SceneObject::SetTag(std::string newTag) {
    if (newTag == tagValue) return;
    // The index is reached through the bucket, so it is fetched before Remove takes the object
    // out. Removal comes before the new tag is stored, and an object that was in no bucket is not
    // added to one.
    TagIndex* index = tagBucket ? tagBucket->index : nullptr;
    TagIndex::Remove(*this);
    tagValue = std::move(newTag);
    if (index) index->Add(*this);
}

// Later calls build nothing and repeat the first result, read from contentError. Only a
// SceneLoadError is turned into that text; other exceptions pass through. Without an engine the
// warnings are dropped, but the error text is kept.
bool SceneObject::EnsureContent() {
    if (!deferred) return contentError.empty();
    // Taken first: whatever happens, this object builds it once.
    std::shared_ptr<DeferredContent> content = std::move(deferred);
    deferred.reset();
    std::vector<std::string> warnings;
    try {
        content->BuildInto(*this, &warnings);
    } catch (const SceneLoadError& e) {
        contentError = e.what();
    }
    if (engineRef) {
        // Built once a run, so what it stood in for is told once a run too.
        const Scene* sc = scene();
        for (const std::string& w : warnings)
            engineRef->log.Warn("scene " + (sc ? sc->name : std::string()) + ": " + w);
        if (!contentError.empty())
            engineRef->log.Error("the content of " + Path() + " could not be built: " + contentError);
    }
    return contentError.empty();
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (const auto& c : children)
        if (c->name == childName) return c.get();
    return nullptr;
}

// For "Panel/Button" the first pass finds Panel and leaves "Button"; the second finds Button and
// leaves nothing. An empty path gives this object itself, and a missing name ends the walk with
// nullptr.
SceneObject* SceneObject::FindPath(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        cur = cur->FindChild(part);
        // The last part has no slash and must empty the path by hand: npos + 1 wraps to 0, which
        // would keep the same part for ever.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

// Hands ownership to the caller, or returns nullptr when `child` is not a direct child of this
// object.
std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
    auto it = std::find_if(children.begin(), children.end(), [&](auto& c) { return c.get() == child; });
    if (it == children.end()) return nullptr;
    auto owned = std::move(*it);
    children.erase(it);
    owned->parentObj = nullptr;
    owned->xform.MarkMoved();
    return owned;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPosition) {
    if (newParent == parentObj) return;
    for (SceneObject* p = newParent; p; p = p->parentObj)
        if (p == this) return;  // would make a cycle
    // World pose and scene are both found through the parent chain, so they are read before the
    // object is detached. Scale is not among what is restored later.
    Vec3 worldPos = xform.position();
    Quat worldRot = xform.rotation();
    Scene* sc = scene();
    std::unique_ptr<SceneObject> self;
    if (parentObj)
        self = parentObj->DetachChild(this);
    else if (sc)
        self = sc->DetachRoot(this);
    if (!self) return;  // not owned by anyone we know: leave it where it is
    bool wasActive = activeInTree;
    if (newParent) {
        parentObj = newParent;
        ownerScene = nullptr;
        newParent->children.push_back(std::move(self));
    } else if (sc) {
        sc->AddRoot(std::move(self));
    }
    xform.MarkMoved();
    if (keepWorldPosition) {
        xform.SetPosition(worldPos);
        xform.SetRotation(worldRot);
    }
    if (engineRef) {
        // Moving a running object under an inactive parent deactivates it, and moving it back
        // activates it again. A move between two active parents reports only the new order.
        bool nowActive = activeFlag && (!parentObj || parentObj->activeInTree);
        if (nowActive && !wasActive)
            engineRef->OnActivated(*this);
        else if (!nowActive && wasActive)
            engineRef->OnDeactivated(*this);
        engineRef->OnReordered();
    }
}

// `child` must not be null. The engine is set through the whole subtree before OnActivated, so
// component types are filled in by the time anything wakes.
SceneObject* SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    SceneObject* raw = child.get();
    raw->parentObj = this;
    raw->ownerScene = nullptr;
    children.push_back(std::move(child));
    raw->xform.MarkMoved();
    if (engineRef && !isTemplate) {
        raw->SetEngineRecursive(engineRef, nullptr);
        if (raw->activeFlag && activeInTree) engineRef->OnActivated(*raw);
        engineRef->MarkStructureChanged();
    }
    return raw;
}

// Searches the list that owns this object. The result 0 means either the first place or an object
// with neither parent nor scene.
int SceneObject::SiblingIndex() const {
    if (parentObj) {
        for (size_t i = 0; i < parentObj->children.size(); ++i)
            if (parentObj->children[i].get() == this) return static_cast<int>(i);
    } else if (Scene* s = scene()) {
        for (size_t i = 0; i < s->Roots().size(); ++i)
            if (s->Roots()[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

std::string SceneObject::Path() const {
    std::string p = name;
    for (SceneObject* o = parentObj; o; o = o->parentObj) p = o->name + "/" + p;
    return p;
}

Component* SceneObject::AddComponent(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner = this;
    // A type set beforehand is kept; a component added without an engine gets its type later, in
    // SetEngineRecursive.
    if (!raw->type && engineRef) raw->type = engineRef->types.TypeOf(*raw);
    components.push_back(std::move(component));
    ComponentsChanged();
    if (engineRef && !isTemplate) engineRef->OnComponentAdded(*this, *raw);
    return raw;
}

// With 8 answers held, the first is dropped, the other 7 move down one slot and the new one goes
// in slot 7. Age counts from when an answer was stored, not from its last use.
void SceneObject::RememberType(const std::type_info& type, const void* found) const {
    // Past the few types an object is asked about, the oldest answer makes room.
    if (typeHitCount == MaxTypeHits) {
        std::move(typeHits.begin() + 1, typeHits.end(), typeHits.begin());
        --typeHitCount;
    }
    typeHits[typeHitCount++] = {&type, found};
}

Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components)
        if (c->ReflectedType() && c->ReflectedType()->name == typeName) return c.get();
    return nullptr;
}

// Climbs to the root, as descendants hold no scene of their own; nullptr for a tree in no scene.
Scene* SceneObject::scene() const {
    const SceneObject* root = this;
    while (root->parentObj) root = root->parentObj;
    return root->ownerScene;
}

// Parents come before their children, and children added during the walk are visited too. Removing
// a sibling already passed would shift the list and skip one.
void SceneObject::Visit(const std::function<void(SceneObject&)>& fn) {
    fn(*this);
    // Index loop: the callback may add children.
    for (size_t i = 0; i < children.size(); ++i) children[i]->Visit(fn);
}

// A true result travels up through each level and ends the whole walk; false covers both a
// finished walk and an inactive start.
bool SceneObject::VisitActive(const std::function<bool(SceneObject&)>& fn) {
    if (!activeInTree) return false;
    if (fn(*this)) return true;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->VisitActive(fn)) return true;
    return false;
}

// The scene is passed all the way down but stored only where there is no parent, so AddChild can
// give nullptr for it.
void SceneObject::SetEngineRecursive(Engine* e, Scene* s) {
    engineRef = e;
    if (!parentObj) ownerScene = s;
    for (auto& c : components)
        if (!c->type && e) c->type = e->types.TypeOf(*c);
    for (auto& ch : children) ch->SetEngineRecursive(e, s);
}

}  // namespace hw
