/*
 * Runs the main menu as a set of panels, switched mostly through PanelActivity. Start builds the
 * first view from the saved preferences: opening panel, sound, bought offers and daily reward.
 * Update then handles the Escape key and keeps reading the purchase flags. The time scale is
 * shared with the rest of the engine: ShowQuit sets it to 0, and ShowMenu or the next Start brings
 * it back to 1. Leaving for the game takes two steps, a delayed call from LoadGamePlay and then
 * the scene load in loadlevelMain.
 */
#include "frontend/MenuScene.h"

#include <climits>

#include "facts/SaveKeys.h"
#include "frontend/GameAds.h"
#include "frontend/LocalCalendar.h"
#include "frontend/MenuUi.h"
#include "frontend/SelectLevel.h"
#include "frontend/StoreManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FindInterface.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Texture.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace hw {

namespace {

// Clickability and animation change together, so a reward that cannot be claimed does not go on
// animating. The Animator is optional; without a button nothing happens.
void SetDailyButton(const Ref<SceneObject>& holder, bool on) {
    Button* b = MenuUi::FirstButton(holder);
    if (!b) return;
    b->SetInteractable(on);
    if (auto* anim = b->gameObject()->GetComponent<Animator>()) anim->SetEnabled(on);
}
}  // namespace

void MenuScene::Awake() {
    // Reflect hands this reference out through its Instance callback; the Awake of a later
    // MenuScene replaces it.
    instance = this;
    // A short list costs only the picture: ShowSound checks the entry again and still pauses or
    // resumes the audio.
    if (MusicSoundOnOff.size() < 2)
        faults.Warn(*this, "MusicSoundOnOff needs 2 sprites (on, off), has " + std::to_string(MusicSoundOnOff.size()) +
                               "; the sound toggle keeps its picture");
}

void MenuScene::Start() {
    Engine& e = engine();
    PrefsStore& prefs = e.prefs;

    MenuUi::SetActive(MenuPanel, true);
    MenuUi::SetActive(LevelSelectionPanel, false);

    // The level screen shares this object; a disabled one is switched back on.
    SelectLevel* levels = GetComponent<SelectLevel>();
    // Without a SelectLevel here, all objects are visited and the inner check keeps the first one
    // found.
    if (!levels) {
        e.VisitAll([&](SceneObject& o) {
            if (!levels) levels = o.GetComponent<SelectLevel>();
        });
    }
    if (levels) levels->SetEnabled(true);

    // The scale belongs to the engine, so a pause such as the 0 set by ShowQuit could otherwise
    // carry over into this menu.
    if (e.time.timeScale != 1.0f) e.time.timeScale = 1.0f;

    if (!prefs.HasKey(SaveKeys::IsLevelSelection)) prefs.SetInt(SaveKeys::IsLevelSelection, 0);
    // A one-time request: 1 opens the level selection instead of the menu and is cleared at once,
    // so the next start shows the menu again.
    if (prefs.GetInt(SaveKeys::IsLevelSelection, 0) == 1) {
        ShowLevelSelection();
        prefs.SetInt(SaveKeys::IsLevelSelection, 0);
    } else {
        PanelActivity(true, false, false, false, false, false);
    }

    // The saved number runs opposite to isMusic: 0 means sound on, 1 means off. Any other number
    // leaves picture and audio untouched, while isMusic becomes true.
    if (!prefs.HasKey(SaveKeys::Music)) prefs.SetInt(SaveKeys::Music, 0);
    int m = prefs.GetInt(SaveKeys::Music, 0);
    if (m == 0)
        ShowSound(true);
    else if (m == 1)
        ShowSound(false);
    isMusic = m != 1;

    if (prefs.GetString(SaveKeys::AllLevels) == "true") MenuUi::SetInteractable(allLevelsButton, false);
    // The offer for all trucks has a button here and another in the store, so both are closed; the
    // second only when a StoreManager is present.
    if (prefs.GetString(SaveKeys::AllTrucks) == "true") {
        MenuUi::SetInteractable(allTrucksButton, false);
        if (StoreManager* store = StoreManager::instance.Get()) MenuUi::SetInteractable(store->alltrucksButoon, false);
    }

    // The order matters: the refresh may turn the saved "false" into "true", and the button is
    // then set from that result.
    RefreshDailyReward(LocalCalendar::Today());
    ApplyDailyRewardState();
    e.log.Info("DailyReward: " + prefs.GetString(SaveKeys::DailyReward));
}

// A reward claimed on day 20000 stays "false" during that day and becomes "true" on day 20001. A
// clock set back to 19999 changes nothing, and a state other than "false" is left alone. The
// button itself is not touched, so ApplyDailyRewardState has to follow for the change to be seen.
void MenuScene::RefreshDailyReward(int today) {
    PrefsStore& prefs = engine().prefs;
    if (prefs.GetString(SaveKeys::DailyReward) != "false") return;
    // A claim from before the day was recorded counts as an earlier day.
    if (today > prefs.GetInt(SaveKeys::DailyRewardDay, INT_MIN)) prefs.SetString(SaveKeys::DailyReward, "true");
}

// A saved value that is neither "true" nor "false" leaves the button as it is.
void MenuScene::ApplyDailyRewardState() {
    std::string state = engine().prefs.GetString(SaveKeys::DailyReward);
    if (state == "false")
        SetDailyButton(DailyRewardButton, false);
    else if (state == "true")
        SetDailyButton(DailyRewardButton, true);
}

void MenuScene::Update() {
    Engine& e = engine();
    if (e.input.GetKeyDown("Escape")) {
        StoreManager* store = StoreManager::instance.Get();
        // The first match wins and the rest is skipped. As separate tests, the quit panel opened
        // by the first branch would be closed by the second in the same frame.
        if (MenuUi::IsActive(MenuPanel)) {
            ShowQuit();
        } else if (MenuUi::IsActive(QuitPanel) || MenuUi::IsActive(SettingPanel)) {
            ShowMenu();
        } else if (store && MenuUi::IsActive(store->_DialoguePanel)) {
            MenuUi::SetActive(store->_DialoguePanel, false);
        }
    }

    // While the store is visible the menu panel is forced off on every update, whichever handler
    // turned it on. A store panel under a hidden parent does not count.
    if (MenuUi::IsActiveInHierarchy(StorePanel)) MenuUi::SetActive(MenuPanel, false);

    PrefsStore& prefs = e.prefs;
    // Reading the flags on each update lets a purchase close its offer without a call to this
    // class. Nothing in this class makes these buttons clickable again.
    if (prefs.GetString(SaveKeys::AllLevelsButton) == "true") MenuUi::SetInteractable(allLevelsButton, false);
    if (prefs.GetString(SaveKeys::AllTruckButton) == "true" || prefs.GetString(SaveKeys::AllTrucks) == "true")
        MenuUi::SetInteractable(allTrucksButton, false);
}

// Mind the argument order: settings come second and level selection third, unlike the calls below.
// ShopPanel, PurchasePanel, NotEnoughCoins and the confirmations are not covered, so a handler
// that needs them hidden must do so itself.
void MenuScene::PanelActivity(bool isMenu, bool isSetting, bool isLevelSelection, bool isQuit, bool isLoading,
                              bool isStore) {
    MenuUi::SetActive(MenuPanel, isMenu);
    MenuUi::SetActive(LevelSelectionPanel, isLevelSelection);
    MenuUi::SetActive(SettingPanel, isSetting);
    MenuUi::SetActive(QuitPanel, isQuit);
    MenuUi::SetActive(LoadingPanel, isLoading);
    MenuUi::SetActive(StorePanel, isStore);
}

// Switches the store's elements, not StorePanel, which callers set through PanelActivity. Opening
// also closes a store dialogue that was left showing.
void MenuScene::ShowStore(bool isTrue) {
    MenuUi::SetActive(StoreElements, isTrue);
    if (!isTrue) return;
    if (StoreManager* store = StoreManager::instance.Get())
        if (MenuUi::IsActive(store->_DialoguePanel)) MenuUi::SetActive(store->_DialoguePanel, false);
}

// Undoes what the store and the quit question changed: StoreElements go off, the main camera comes
// back and time runs again.
void MenuScene::ShowMenu() {
    ShowStore(false);
    PanelActivity(true, false, false, false, false, false);
    MenuUi::SetActive(MainCam, true);
    engine().time.timeScale = 1.0f;
}

void MenuScene::ShowLevelSelection() {
    ShowStore(false);
    PanelActivity(false, false, true, false, false, false);
}

// Play leads to the store, not straight into a level. The ad is requested first and left out when
// no GameAds is found.
void MenuScene::OnclickPlay() {
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->ShowKorvaInterstetial();
    OnclickStore();
}

void MenuScene::OnclickStore() {
    ShowStore(true);
    PanelActivity(false, false, false, false, false, true);
    // The camera stays off until ShowMenu, the one method here that turns it on again.
    MenuUi::SetActive(MainCam, false);
    MenuUi::SetActive(StoreElements, true);
    MenuUi::SetActive(MenuPanel, false);
}

// The shop lies outside PanelActivity, so the menu is hidden by hand; OnClickNO closes the shop
// and brings the menu back.
void MenuScene::OnClickShop() {
    MenuUi::SetActive(ShopPanel, true);
    MenuUi::SetActive(MenuPanel, false);
}

void MenuScene::OnClickSetting() { PanelActivity(false, true, false, false, false, false); }

void MenuScene::StartLoading() { PanelActivity(true, false, false, false, false, false); }

void MenuScene::ShowQuit() {
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->ShowVeltoVideoAd();
    if (MenuUi::IsActive(QuitPanel)) return;
    PanelActivity(false, false, false, true, false, false);
    // The menu stands still behind the quit question.
    engine().time.timeScale = 0.0f;
}

void MenuScene::OnClickYES() { engine().system.Quit(); }

// Answers more than the quit question: the shop and both confirmations are closed here because
// ShowMenu does not reach them.
void MenuScene::OnClickNO() {
    ShowMenu();
    MenuUi::SetActive(ShopPanel, false);
    MenuUi::SetActive(confermationForLevels, false);
    MenuUi::SetActive(confermationForTrucks, false);
}

// Picture and audio are independent: a missing image or sprite entry skips the picture, but the
// audio is still paused or resumed.
void MenuScene::ShowSound(bool on) {
    size_t entry = on ? 0 : 1;
    if (Image* img = Musicbtn.Get(); img && entry < MusicSoundOnOff.size()) img->sprite = MusicSoundOnOff[entry];
    engine().audio.paused = !on;
}

// From sound on, isMusic becomes false, 1 is saved and the audio pauses; the next click saves 0
// and resumes it. Start reads the same number, so both places must agree on its meaning.
void MenuScene::music() {
    bool wasOn = isMusic;
    isMusic = !isMusic;
    engine().prefs.SetInt(SaveKeys::Music, wasOn ? 1 : 0);
    ShowSound(!wasOn);
}

// The last two arguments serve only the warning. An empty privacyPolicyUrl, for instance, is
// reported as "no privacy policy address" with the setting's name, and nothing is opened.
void MenuScene::OpenSettingUrl(const std::string& url, const char* setting, const char* what) {
    if (url.empty()) {
        faults.Warn(*this, setting, std::string("no ") + what + " address: setting \"" + setting + "\" is not set");
        return;
    }
    engine().system.OpenURL(url);
}

void MenuScene::OnClicRateUs() {
    Engine& e = engine();
    const std::string page = e.system.StorePage(e.config);
    if (page.empty()) {
        faults.Warn(*this, "no store page to open: the settings have no storeBaseUrl or applicationId");
        return;
    }
    e.system.OpenURL(page);
}

void MenuScene::OnClickPrivacy() {
    OpenSettingUrl(engine().config.privacyPolicyUrl, "privacyPolicyUrl", "privacy policy");
}

void MenuScene::OnClickMoreGames() {
    OpenSettingUrl(engine().config.developerPageUrl, "developerPageUrl", "developer page");
}

void MenuScene::OnClickCrossPromo(int index) {
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->OpenCrossPromoLink(index);
}

// No cash is added here; the method only asks for a rewarded video under the name "freecash".
void MenuScene::FreeCash() {
    if (GameAds* ads = FindInterface<GameAds>(engine()))
        ads->ShowRewardedAd("freecash", 0);
    else
        engine().log.Info("free cash: no ad manager, no video");
}

void MenuScene::WatchVideo() { engine().log.Info("watch video"); }

void MenuScene::OnClickPurcaseCoins() {
    MenuUi::SetActive(NotEnoughCoins, false);
    MenuUi::SetActive(PurchasePanel, true);
}

// Where cancel leads depends on the screen underneath. Over the store or the level selection, the
// pop-ups and the shop close and that screen stays; otherwise the player returns to the shop
// panel. The store is tested first, so it wins if both are visible.
void MenuScene::OnClickCancel() {
    if (MenuUi::IsActiveInHierarchy(StorePanel)) {
        MenuUi::SetActive(PurchasePanel, false);
        MenuUi::SetActive(NotEnoughCoins, false);
        MenuUi::SetActive(ShopPanel, false);
        MenuUi::SetActive(MenuPanel, false);
        MenuUi::SetActive(StorePanel, true);
    } else if (MenuUi::IsActiveInHierarchy(LevelSelectionPanel)) {
        MenuUi::SetActive(PurchasePanel, false);
        MenuUi::SetActive(NotEnoughCoins, false);
        MenuUi::SetActive(ShopPanel, false);
        MenuUi::SetActive(LevelSelectionPanel, true);
    } else {
        MenuUi::SetActive(NotEnoughCoins, false);
        MenuUi::SetActive(ShopPanel, true);
        MenuUi::SetActive(PurchasePanel, false);
    }
}

void MenuScene::OnClickOK() { MenuUi::SetActive(congratsPanel, false); }

// The target is named by a string, so renaming loadlevelMain means changing this text and its
// entry in Reflect; the C++ compiler does not check either string.
void MenuScene::LoadGamePlay() { Invoke("loadlevelMain", 4.0f); }

// Keeping the operation in a member leaves it reachable after this call returns.
void MenuScene::loadlevelMain() { asyncLoader = engine().scenes().LoadSceneAsync("GamePlay"); }

// These strings are the names by which fields and handlers are registered, so their spelling, odd
// or not, must keep matching whatever refers to them.
void MenuScene::Reflect(TypeRegistry& types) {
    types.Component<MenuScene>("MenuScene")
        .Instance([] { return instance.Get(); })
        .Field("MenuPanel", &MenuScene::MenuPanel)
        .Field("LevelSelectionPanel", &MenuScene::LevelSelectionPanel)
        .Field("QuitPanel", &MenuScene::QuitPanel)
        .Field("LoadingPanel", &MenuScene::LoadingPanel)
        .Field("StorePanel", &MenuScene::StorePanel)
        .Field("SettingPanel", &MenuScene::SettingPanel)
        .Field("ShopPanel", &MenuScene::ShopPanel)
        .Field("NotEnoughCoins", &MenuScene::NotEnoughCoins)
        .Field("congratsPanel", &MenuScene::congratsPanel)
        .Field("PurchasePanel", &MenuScene::PurchasePanel)
        .Field("confermationForTrucks", &MenuScene::confermationForTrucks)
        .Field("confermationForLevels", &MenuScene::confermationForLevels)
        .Field("allTrucksButton", &MenuScene::allTrucksButton)
        .Field("allLevelsButton", &MenuScene::allLevelsButton)
        .Field("DailyRewardButton", &MenuScene::DailyRewardButton)
        .Field("Musicbtn", &MenuScene::Musicbtn)
        .Field("MusicSoundOnOff", &MenuScene::MusicSoundOnOff)
        .Field("StoreElements", &MenuScene::StoreElements)
        .Field("MainCam", &MenuScene::MainCam)
        .Field("isMusic", &MenuScene::isMusic)
        .Op("PanelActivity", &MenuScene::PanelActivity)
        .Op("ShowStore", &MenuScene::ShowStore)
        .Op("ShowMenu", &MenuScene::ShowMenu)
        .Op("ShowLevelSelection", &MenuScene::ShowLevelSelection)
        .Op("OnclickPlay", &MenuScene::OnclickPlay)
        .Op("OnclickStore", &MenuScene::OnclickStore)
        .Op("OnClickShop", &MenuScene::OnClickShop)
        .Op("OnClickSetting", &MenuScene::OnClickSetting)
        .Op("ShowQuit", &MenuScene::ShowQuit)
        .Op("OnClickYES", &MenuScene::OnClickYES)
        .Op("OnClickNO", &MenuScene::OnClickNO)
        .Op("StartLoading", &MenuScene::StartLoading)
        .Op("music", &MenuScene::music)
        .Op("OnClicRateUs", &MenuScene::OnClicRateUs)
        .Op("OnClickPrivacy", &MenuScene::OnClickPrivacy)
        .Op("OnClickMoreGames", &MenuScene::OnClickMoreGames)
        .Op("OnClickCrossPromo", &MenuScene::OnClickCrossPromo)
        .Op("FreeCash", &MenuScene::FreeCash)
        .Op("WatchVideo", &MenuScene::WatchVideo)
        .Op("OnClickPurcaseCoins", &MenuScene::OnClickPurcaseCoins)
        .Op("OnClickCancel", &MenuScene::OnClickCancel)
        .Op("OnClickOK", &MenuScene::OnClickOK)
        .Op("LoadGamePlay", &MenuScene::LoadGamePlay)
        .Op("loadlevelMain", &MenuScene::loadlevelMain)
        .Op("RefreshDailyReward", &MenuScene::RefreshDailyReward);
}

}  // namespace hw
