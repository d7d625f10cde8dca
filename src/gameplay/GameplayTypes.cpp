/*
 * Gathers the gameplay components' registrations in one call, each adding its own type, fields and
 * operations to the registry it is given.
 */
#include "gameplay/GameplayTypes.h"

#include "gameplay/Constants.h"
#include "gameplay/FinishLine.h"
#include "gameplay/LoadingReason.h"
#include "gameplay/FocusPause.h"
#include "gameplay/GameMangerExtra.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/LoadLevel.h"
#include "gameplay/Manager.h"
#include "gameplay/PanelSwitch.h"
#include "gameplay/RespawnBus.h"
#include "gameplay/Unlocker.h"
#include "gameplay/um_LevelManager.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

// A new gameplay component needs its Reflect line here to be registered along with the others;
// Constants::Reflect also installs a restart hook.
void RegisterGameplayTypes(TypeRegistry& types) {
    Constants::Reflect(types);
    Manager::Reflect(types);
    LevelTimer::Reflect(types);
    FinishLine::Reflect(types);
    RespawnBus::Reflect(types);
    LoadLevel::Reflect(types);
    um_LevelManager::Reflect(types);
    GameMangerExtra::Reflect(types);
    Unlocker::Reflect(types);
    PanelSwitch::Reflect(types);
    FocusPause::Reflect(types);
    LoadingReason::Reflect(types);
}

}  // namespace hw
