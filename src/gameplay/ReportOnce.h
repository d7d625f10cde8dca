#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace hw {

class Component;
class SceneObject;

// Broken scene data met by a gameplay component (an unset panel, a truck without a body):
// each distinct message is logged once per component, with the component's type and its
// object's path, so a step that runs every frame or on every click does not flood the log.
class ReportOnce {
public:
    void Warn(const Component& who, std::string_view message);
    bool Reported(std::string_view message) const;

    // Shows or hides the object a field refers to; an unset field is reported by its name.
    void SetActive(const Component& who, const Ref<SceneObject>& target, std::string_view fieldName, bool on);

private:
    std::vector<std::string> seen;  // a handful at most
};

}  // namespace hw
