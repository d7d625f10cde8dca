#pragma once
#include <string_view>

#include "platform/core/Ref.h"

namespace hw {

class Component;
class FaultLog;
class Manager;
class SceneObject;

// How the level world reaches the gameplay controller: through its class-wide instance,
// reporting once (in the caller's fault log) when the scene has none or a panel is unset.
class ManagerLink {
public:
    // The Manager of the running level, or nullptr (reported).
    static Manager* Get(const Component& who, FaultLog& faults);

    // Shows or hides one of the Manager's panels, named `panelName` in messages.
    static void SetPanel(const Component& who, FaultLog& faults, Ref<SceneObject> Manager::*panel,
                         std::string_view panelName, bool on);

    // Reports the level as lost (Manager.showLevelFailed).
    static void LevelFailed(const Component& who, FaultLog& faults);
};

}  // namespace hw
