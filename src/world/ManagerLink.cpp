#include "world/ManagerLink.h"

#include <string>

#include "gameplay/Manager.h"
#include "world/OnceLog.h"

namespace hw {

Manager* ManagerLink::Get(const Component& who, std::string_view typeName, OnceLog& once) {
    Manager* m = Manager::instance.Get();
    if (!m) once.Warn(who, typeName, "no Manager in the scene");
    return m;
}

void ManagerLink::SetPanel(const Component& who, std::string_view typeName, OnceLog& once,
                           Ref<SceneObject> Manager::*panel, std::string_view panelName, bool on) {
    Manager* m = Get(who, typeName, once);
    if (!m) return;
    once.SetActive(who, typeName, m->*panel, "Manager." + std::string(panelName), on);
}

void ManagerLink::LevelFailed(const Component& who, std::string_view typeName, OnceLog& once) {
    if (Manager* m = Get(who, typeName, once)) m->showLevelFailed();
}

}  // namespace hw
