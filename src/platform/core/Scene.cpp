/*
 * Holds a scene's root objects: adding one ties it to the scene, detaching hands its ownership
 * back, and the walks take the roots in order.
 */
#include "platform/core/Scene.h"

#include <algorithm>

namespace hw {

SceneObject* Scene::AddRoot(std::unique_ptr<SceneObject> obj) {
    SceneObject* raw = obj.get();
    raw->ownerScene = this;
    raw->parentObj = nullptr;
    raw->transform().MarkMoved();
    roots.push_back(std::move(obj));
    return raw;
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* obj) {
    // Matched by address among the roots only; a child of one is not found and gives null.
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == obj; });
    if (it == roots.end()) return nullptr;
    auto owned = std::move(*it);
    roots.erase(it);
    owned->ownerScene = nullptr;
    return owned;
}

void Scene::Visit(const std::function<void(SceneObject&)>& fn) const {
    // The size is read afresh at each step, so roots that fn appends are visited too.
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->Visit(fn);
}

bool Scene::VisitActive(const std::function<bool(SceneObject&)>& fn) const {
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i]->VisitActive(fn)) return true;
    return false;
}

}  // namespace hw
