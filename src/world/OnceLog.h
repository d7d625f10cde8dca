#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace hw {

class Log;
class Component;
class SceneObject;

// Broken scene data that a level component meets (an unset reference, a truck without its
// body or cargo holder): each distinct message goes to the log once per component, so a
// step that runs every frame or on every contact does not flood the log.
class OnceLog {
public:
    // Writes `message` as a warning unless this log has written it before.
    void Warn(Log& log, const std::string& message);
    // The same, prefixed with the component's type and its object's path.
    void Warn(const Component& who, std::string_view typeName, std::string_view message);
    bool Reported(std::string_view message) const;

    // Shows or hides the object a field of `who` refers to; an unset field is reported
    // (by its name) and skipped.
    void SetActive(const Component& who, std::string_view typeName, const Ref<SceneObject>& target,
                   std::string_view fieldName, bool on);

private:
    std::vector<std::string> seen;  // a handful at most
};

}  // namespace hw
