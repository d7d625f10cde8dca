/*
 * Looks up the shared Manager on each call and acts on it, or warns in the caller's fault log and
 * does nothing when there is none.
 */
#include "world/ManagerLink.h"

#include <string>

#include "gameplay/Manager.h"
#include "platform/core/FaultLog.h"
#include "platform/core/SceneObject.h"

namespace hw {

Manager* ManagerLink::Get(const Component& who, FaultLog& faults) {
    Manager* m = Manager::instance.Get();
    if (!m) faults.Warn(who, "no Manager in the scene");
    return m;
}

// The member pointer lets one function serve any panel field. Nothing ties `panelName` to it, so
// callers must keep the two in step.
void ManagerLink::SetPanel(const Component& who, FaultLog& faults, Ref<SceneObject> Manager::*panel,
                           std::string_view panelName, bool on) {
    Manager* m = Get(who, faults);
    if (!m) return;
    // The field's name is only spelled out for the fault line of an unset panel.
    if (SceneObject* target = (m->*panel).Get())
        target->SetActive(on);
    else
        faults.SetActive(who, m->*panel, "Manager." + std::string(panelName), on);
}

void ManagerLink::LevelFailed(const Component& who, FaultLog& faults) {
    if (Manager* m = Get(who, faults)) m->showLevelFailed();
}

}  // namespace hw
