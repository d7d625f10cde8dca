/*
 * Drives the level screen from the progress kept in prefs and passes the chosen level on to
 * gameplay. Awake fills in absent progress keys, Start draws the level buttons and lifts the
 * winter lock where it is due, and Update keeps the all-levels offer in step with what is owned.
 * The click handlers mostly swap panels; the two mode handlers also save the mode, and
 * OnClickLevel records the level before it asks MenuScene to load. Several handlers return early
 * without a gameObject(), because the static instance can keep this object alive after its scene.
 */
#include "frontend/SelectLevel.h"

#include "facts/LevelFacts.h"
#include "facts/SaveKeys.h"
#include "frontend/GameAds.h"
#include "frontend/MenuScene.h"
#include "frontend/MenuUi.h"
#include "frontend/OwnedContent.h"
#include "platform/core/Engine.h"
#include "platform/core/FindInterface.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

void SelectLevel::Awake() {
    // The previous screen (and its level number) is released here, not when its scene unloads.
    instance = std::static_pointer_cast<SelectLevel>(shared_from_this());
    PrefsStore& prefs = engine().prefs;
    // Only absent keys are written, so existing progress survives. A progress of 0 still opens the
    // first button of each panel, as levelStatus counts from 0.
    if (!prefs.HasKey(SaveKeys::CurrentLevel)) prefs.SetInt(SaveKeys::CurrentLevel, 1);
    if (!prefs.HasKey(SaveKeys::Levels)) prefs.SetInt(SaveKeys::Levels, 0);
    if (!prefs.HasKey(SaveKeys::Levels2)) prefs.SetInt(SaveKeys::Levels2, 0);
}

void SelectLevel::Start() {
    PrefsStore& prefs = engine().prefs;
    levelStatus();
    // The stored text has to be matched exactly as it stands, odd spelling included.
    if (prefs.GetString(SaveKeys::LockWinter) == "FalsButton") UnlockWinterMode();
    // Finishing the 14th summer level opens the 15th and with it the winter mode.
    if (prefs.GetInt(SaveKeys::Levels, 0) >= 14) UnlockWinterMode();
    engine().log.Info("level is   " + std::to_string(prefs.GetInt(SaveKeys::Levels, 0)));
}

// Changes only the screen and saves nothing, so Start works the state out again for each new
// screen. Start may call it twice, and the second call sets the same states.
void SelectLevel::UnlockWinterMode() {
    MenuUi::SetActive(winterLock, false);
    MenuUi::SetInteractable(WinterMode, true);
}

void SelectLevel::Update() {
    // Looked up and checked each frame, so a purchase made while the screen is up shows without
    // reopening it.
    Button* offer = MenuUi::FirstButton(AllLevelsButton);
    if (!offer) return;
    // Every level open, however it came about: nothing left to buy.
    bool owned = OwnedContent::AllLevels(engine().prefs);
    offer->SetInteractable(!owned);
    if (owned) OwnedContent::ShowOwned(AllLevelsButton.Get());
}

// With LastSummer at 15, values 0 to 15 give button 0, 16 gives 1 and 29 gives 14, the fifteenth
// button. 30 gives 15, one past a panel of fifteen, which levelStatus takes to mean that every
// level is open.
int SelectLevel::LastOpenWinterButton(int levels2) {
    if (levels2 < 0) return -1;
    if (levels2 <= LevelFacts::LastSummer) return 0;
    return levels2 - LevelFacts::LastSummer;
}

void SelectLevel::OpenButton(SceneObject& button, int number) {
    if (auto* b = button.GetComponent<Button>()) b->SetInteractable(true);
    if (auto* img = button.GetComponent<Image>()) img->sprite = unlocked;
    // The label is found by position, as child 1, so reordering a button's children in the scene
    // breaks the numbering.
    if (SceneObject* labelObject = button.GetChild(1))
        if (auto* label = labelObject->GetComponent<Text>()) label->text = std::to_string(number);
    button.Visit([](SceneObject& o) { o.SetActive(true); });
}

void SelectLevel::levelStatus() {
    // After the menu scene is gone the screen has no buttons left to draw.
    if (!gameObject()) return;
    PrefsStore& prefs = engine().prefs;

    if (SceneObject* summer = levelspanel.Get()) {
        int last = prefs.GetInt(SaveKeys::Levels, 0);
        // Progress n opens buttons 0 to n: a value of 3 opens four, labelled 1 to 4. The
        // childCount bound covers progress beyond the panel. Buttons past the last open one are
        // left as they are, never locked again here.
        for (int i = 0; i <= last && i < summer->childCount(); ++i) OpenButton(*summer->GetChild(i), i + 1);
    }

    if (SceneObject* winter = levelspanel2.Get()) {
        int last = LastOpenWinterButton(prefs.GetInt(SaveKeys::Levels2, 0));
        // Unlike the summer loop, this one may step past the last child, since that step is what
        // clears the hint. Labels start again at 1, so the button for level 16 reads 1.
        for (int i = 0; i <= last; ++i) {
            if (i >= winter->childCount()) {
                // Every winter level is open: the winter button's hint of locked levels goes.
                if (SceneObject* w = WinterMode.Get(); w && w->childCount() > 0) w->GetChild(0)->SetActive(false);
                break;
            }
            OpenButton(*winter->GetChild(i), i + 1);
        }
    }
}

void SelectLevel::OnClickFirstMode() {
    if (!gameObject()) return;  // the menu scene is gone; only the level number lives on
    MenuUi::SetActive(firstMode, true);
    MenuUi::SetActive(ModeSlection, false);
    MenuUi::SetActive(levelsButton, true);
    engine().prefs.SetInt(SaveKeys::Mode, 1);
}

void SelectLevel::OnClickSecondMode() {
    if (!gameObject()) return;  // the menu scene is gone; only the level number lives on
    MenuUi::SetActive(ModeSlection, false);
    MenuUi::SetActive(levelsButton, true);
    MenuUi::SetActive(SecondMode, true);
    engine().prefs.SetInt(SaveKeys::Mode, 2);
}

void SelectLevel::OnClickLevel(int level) {
    if (!gameObject()) return;  // the menu scene is gone; only the level number lives on
    Engine& e = engine();
    // Refused before anything changes: the earlier choice and the panels stay as they were.
    if (level < 1 || level > 30) {
        faults.Warn(*this, "level button passes " + std::to_string(level) + ", not a level of 1 to 30; ignored");
        return;
    }
    // Set before the load starts, so Current() already returns the new level to whatever the
    // loaded scene runs.
    CurrentLevel = level;
    e.log.Info("CurrentLevel = " + std::to_string(level));
    MenuUi::SetActive(LoadingPanel, true);
    // The panel is hidden through the shared menu instance, but the load goes through the
    // MenuScene on this same object; either can be absent without the other.
    if (MenuScene* menu = MenuScene::instance.Get()) MenuUi::SetActive(menu->LevelSelectionPanel, false);
    if (MenuScene* menu = GetComponent<MenuScene>())
        menu->LoadGamePlay();
    else
        faults.Warn(*this, "no MenuScene on the same object to load the level");
    // Called by name after a delay; Reflect registers the method under the same name.
    Invoke("AddCall2", 2.0f);
}

void SelectLevel::AddCall2() {
    if (!gameObject()) return;  // the menu scene is gone; only the level number lives on
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->ShowKorvaInterstetial();
    // Logged even when no GameAds is found, so this line does not prove that an ad was shown.
    engine().log.Info("interstitial while loading");
}

void SelectLevel::OnClickLevelsBack() {
    MenuUi::SetActive(ModeSlection, true);
    // Both mode panels are hidden without asking which was open, so one handler serves both modes.
    MenuUi::SetActive(firstMode, false);
    MenuUi::SetActive(SecondMode, false);
    MenuUi::SetActive(levelsButton, false);
}

void SelectLevel::onClickBack() {
    if (MenuScene* menu = MenuScene::instance.Get()) {
        MenuUi::SetActive(menu->MenuPanel, true);
        MenuUi::SetActive(menu->LevelSelectionPanel, false);
    }
}

void SelectLevel::OnClickBackMode() {
    if (MenuScene* menu = MenuScene::instance.Get()) MenuUi::SetActive(menu->MenuPanel, true);
    MenuUi::SetActive(LoadingPanel, false);
}

void SelectLevel::OnclickBackLevels() {
    MenuUi::SetActive(ModeSlection, true);
    MenuUi::SetActive(LoadingPanel1, false);
}

void SelectLevel::Reflect(TypeRegistry& types) {
    // The static shared pointer would otherwise carry the old screen and its level number over a
    // restart.
    types.OnRestart([] { instance.reset(); });
    types.Component<SelectLevel>("SelectLevel")
        .Instance([] { return instance.get(); })
        .Field("CurrentLevel", &SelectLevel::CurrentLevel)
        .Field("firstMode", &SelectLevel::firstMode)
        .Field("SecondMode", &SelectLevel::SecondMode)
        .Field("ModeSlection", &SelectLevel::ModeSlection)
        .Field("levelsButton", &SelectLevel::levelsButton)
        .Field("levelspanel", &SelectLevel::levelspanel)
        .Field("levelspanel2", &SelectLevel::levelspanel2)
        .Field("LoadingPanel", &SelectLevel::LoadingPanel)
        .Field("LoadingPanel1", &SelectLevel::LoadingPanel1)
        .Field("WinterMode", &SelectLevel::WinterMode)
        .Field("winterLock", &SelectLevel::winterLock)
        .Field("AllLevelsButton", &SelectLevel::AllLevelsButton)
        .Field("unlocked", &SelectLevel::unlocked)
        .Op("levelStatus", &SelectLevel::levelStatus)
        .Op("OnClickFirstMode", &SelectLevel::OnClickFirstMode)
        .Op("OnClickSecondMode", &SelectLevel::OnClickSecondMode)
        .Op("OnClickLevel", &SelectLevel::OnClickLevel)
        .Op("AddCall2", &SelectLevel::AddCall2)
        .Op("OnClickLevelsBack", &SelectLevel::OnClickLevelsBack)
        .Op("onClickBack", &SelectLevel::onClickBack)
        .Op("OnClickBackMode", &SelectLevel::OnClickBackMode)
        .Op("OnclickBackLevels", &SelectLevel::OnclickBackLevels);
}

}  // namespace hw
