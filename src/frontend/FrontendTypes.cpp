#include "frontend/FrontendTypes.h"

#include "frontend/BuyCoins.h"
#include "frontend/LevelScroller.h"
#include "frontend/LevelSelection.h"
#include "frontend/MenuScene.h"
#include "frontend/SelectLevel.h"
#include "frontend/SettingsPanel.h"
#include "frontend/StoreManager.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterFrontendTypes(TypeRegistry& types) {
    SelectLevel::Reflect(types);
    MenuScene::Reflect(types);
    StoreManager::Reflect(types);
    BuyCoins::Reflect(types);
    LevelSelection::Reflect(types);
    LevelScroller::Reflect(types);
    SettingsPanel::Reflect(types);
}

}  // namespace hw
