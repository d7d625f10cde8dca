/*
 * Registers the menu's components by passing the registry to the static Reflect method of each, so
 * no instance is needed.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/BuyCoins.h"
#include "frontend/ChosenOption.h"
#include "frontend/CrossPromoButton.h"
#include "frontend/LevelScroller.h"
#include "frontend/LevelTiles.h"
#include "frontend/LevelSelection.h"
#include "frontend/MenuScene.h"
#include "frontend/SelectLevel.h"
#include "frontend/SettingsPanel.h"
#include "frontend/StoreCard.h"
#include "frontend/StoreManager.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

// A new component needs its include and a call here; forgetting the call still compiles, but
// leaves its name and fields unregistered by this function.
void RegisterFrontendTypes(TypeRegistry& types) {
    SelectLevel::Reflect(types);
    MenuScene::Reflect(types);
    StoreManager::Reflect(types);
    BuyCoins::Reflect(types);
    LevelSelection::Reflect(types);
    LevelScroller::Reflect(types);
    LevelTiles::Reflect(types);
    SettingsPanel::Reflect(types);
    StoreCard::Reflect(types);
    ChosenOption::Reflect(types);
    CrossPromoButton::Reflect(types);
}

}  // namespace hw
