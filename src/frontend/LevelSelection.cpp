/*
 * Seeds the level keys in the saved preferences, then shows picture, name and lock state for each
 * level clicked. The choice travels through SaveKeys::CurrentLevel, which onClickLevel writes only
 * for an unlocked level. Starting the game and going back are handed to the MenuScene component,
 * and without one those two clicks do nothing.
 */
#include "frontend/LevelSelection.h"

#include "facts/SaveKeys.h"
#include "frontend/MenuScene.h"
#include "frontend/MenuUi.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

void LevelSelection::Awake() {
    PrefsStore& prefs = engine().prefs;
    if (!prefs.HasKey(SaveKeys::CurrentLevel)) prefs.SetInt(SaveKeys::CurrentLevel, 1);
    // UnlockLevel2 stands for the whole set: if it is missing, all ten keys are rewritten,
    // whatever they held.
    if (!prefs.HasKey("UnlockLevel2")) {
        for (int n = 1; n <= 10; ++n) prefs.SetInt("UnlockLevel" + std::to_string(n), 0);
        prefs.SetInt("UnlockLevel1", 1);
    }
}

// Puts the choice back to level 1, so a level chosen in an earlier visit is not kept.
void LevelSelection::Start() { engine().prefs.SetInt(SaveKeys::CurrentLevel, 1); }

void LevelSelection::onClickLevel(int Level_No) {
    Engine& e = engine();
    // Levels count from 1 and LevelImages from 0; this check keeps the index Level_No - 1 below in
    // range.
    if (Level_No < 1 || Level_No > static_cast<int>(LevelImages.size())) {
        faults.Warn(*this, "no picture for level " + std::to_string(Level_No) + " (LevelImages has " +
                               std::to_string(LevelImages.size()) + ")");
        return;
    }
    Button* load = LoadLevelBtn.Get();
    if (e.prefs.GetInt("UnlockLevel" + std::to_string(Level_No), 0) == 1) {
        MenuUi::SetActive(LockImage, false);
        if (load) load->SetInteractable(true);
        e.prefs.SetInt(SaveKeys::CurrentLevel, Level_No);
    } else {
        // CurrentLevel keeps the last unlocked choice, while picture and name still change to the
        // locked level.
        if (load) load->SetInteractable(false);
        MenuUi::SetActive(LockImage, true);
    }
    if (load)
        if (auto* img = load->gameObject()->GetComponent<Image>()) img->sprite = LevelImages[Level_No - 1];
    MenuUi::SetText(LevelName, "Level " + std::to_string(Level_No));
}

void LevelSelection::OnClickNext() {
    if (MenuScene* menu = GetComponent<MenuScene>()) menu->LoadGamePlay();
}

void LevelSelection::onClickBack() {
    if (MenuScene* menu = GetComponent<MenuScene>()) menu->ShowMenu();
}

void LevelSelection::Reflect(TypeRegistry& types) {
    types.Component<LevelSelection>("LevelSelection")
        .Field("LoadLevelBtn", &LevelSelection::LoadLevelBtn)
        .Field("LevelImages", &LevelSelection::LevelImages)
        .Field("LockImage", &LevelSelection::LockImage)
        .Field("LevelName", &LevelSelection::LevelName)
        .Op("onClickLevel", &LevelSelection::onClickLevel)
        .Op("OnClickNext", &LevelSelection::OnClickNext)
        .Op("onClickBack", &LevelSelection::onClickBack);
}

}  // namespace hw
