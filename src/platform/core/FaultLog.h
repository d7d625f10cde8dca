#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace hw {

class Component;
class SceneObject;

// Scene data a component cannot work with (an unset field, a missing sibling, a truck without
// its body): the step is skipped and the fault goes to the log as one warning,
// "Type on Path: message", the first time this component reports its key. A step that runs
// every frame or on every click therefore writes its fault once. Each component holds its own
// FaultLog: a level reloaded for a restart builds new components, which report again, while a
// component that outlives scene changes reports once per run.
class FaultLog {
public:
    FaultLog() = default;
    // A copy belongs to a new object (one made from a template or a live object): it reports afresh.
    FaultLog(const FaultLog&) {}
    FaultLog& operator=(const FaultLog&) { return *this; }

    // Logs `message` unless `key` was reported before; true when it logged.
    bool Warn(const Component& who, std::string_view key, std::string_view message);
    // The same, with the message as its own key (for messages that name what they are about).
    bool Warn(const Component& who, std::string_view message) { return Warn(who, message, message); }
    bool Reported(std::string_view key) const;

    // Shows or hides the object that the field `fieldName` of `who` refers to; an unset field is
    // reported once, by its name, whether it was to be shown or hidden.
    void SetActive(const Component& who, const Ref<SceneObject>& target, std::string_view fieldName, bool on);

    // "Type on Path": how every fault line names its component (the registered type name, and
    // the object's path from its root).
    static std::string Where(const Component& who);

private:
    std::vector<std::string> seen;  // a handful at most
};

}  // namespace hw
