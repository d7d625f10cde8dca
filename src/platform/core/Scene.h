#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace hw {

// A loaded scene: its root objects in load order. The persistent scene holds what survives
// scene changes.
class Scene {
public:
    std::string name;
    int buildIndex = -1;
    std::string file;

    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots; }
    SceneObject* AddRoot(std::unique_ptr<SceneObject> obj);
    std::unique_ptr<SceneObject> DetachRoot(SceneObject* obj);
    void Visit(const std::function<void(SceneObject&)>& fn) const;
    bool VisitActive(const std::function<bool(SceneObject&)>& fn) const;

private:
    std::vector<std::unique_ptr<SceneObject>> roots;
};

}  // namespace hw
