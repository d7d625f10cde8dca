/*
 * Runs the truck store: browsing, buying with coins, the bundle offers for trucks and levels, and
 * coin rewards. Next and Previous move Index, ShowStoreElement puts that truck on show, and
 * CheckBuyStatus sets isBuy, which decides whether Buy charges or selects. Ownership lives in the
 * prefs, and Update rereads the offer flags each frame to disable buttons. _TotalCash is a cached
 * copy of the saved balance: truck purchases and rewards change the cache and then save it, while
 * the level offers charge the saved balance and then reload the cache.
 */
#include "frontend/StoreManager.h"

#include <cmath>

#include "cameras/CamMovement.h"
#include "facts/SaveKeys.h"
#include "frontend/CoinBalance.h"
#include "frontend/LocalCalendar.h"
#include "frontend/MenuScene.h"
#include "frontend/MenuUi.h"
#include "frontend/OwnedContent.h"
#include "frontend/SelectLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {
constexpr int AllTrucksPrice = 18000;
constexpr int FirstPairPrice = 5000;
constexpr int LastPairPrice = 10000;
// The level and mode prices are compared with the saved balance as whole numbers; the truck prices
// above are compared with the cached float balance.
constexpr int AllLevelsPrice = 30000;
constexpr int SummerModePrice = 10000;
constexpr int WinterModePrice = 20000;
constexpr int WinterLockPrice = 10000;
constexpr float VideoReward = 200;
constexpr float VideoReward2 = 300;
constexpr float DailyRewardAmount = 200;

// Builds the save key of one truck's lock flag: the prefix followed by the zero-based index. A
// value of 1 means owned; 0 or a missing key means locked.
std::string LockKey(int truck) { return SaveKeys::PlayerLock + std::to_string(truck); }
}  // namespace

// Publishes the instance that other components reach the store by. Problems in the scene data
// become warnings only, so the store still runs with them.
void StoreManager::Awake() {
    instance = this;
    for (const std::string& problem : CheckSceneData()) faults.Warn(*this, problem);
}

// Collects every problem instead of stopping at the first, and changes nothing. Truck numbers in
// the messages count from 0, as Index and the lock keys do.
std::vector<std::string> StoreManager::CheckSceneData() const {
    std::vector<std::string> problems;
    if (StoreElements.empty()) problems.push_back("StoreElements holds no truck");
    for (size_t i = 0; i < StoreElements.size(); ++i) {
        const auto& e = StoreElements[i];
        if (!PriceValid(e._Price))
            problems.push_back("truck " + std::to_string(i) + " (" + e._Name + ") has price " +
                               MenuUi::FormatAmount(e._Price) + ", outside 0 to " + MenuUi::FormatAmount(MaxPrice) +
                               "; it cannot be bought");
        if (!e._Element) problems.push_back("truck " + std::to_string(i) + " (" + e._Name + ") has no display model");
    }
    return problems;
}

// Both ends count as valid: a price of 0 is a free truck, and MaxPrice itself can still be
// charged. NaN and infinity are rejected.
bool StoreManager::PriceValid(float price) const { return std::isfinite(price) && price >= 0 && price <= MaxPrice; }

// Fills in the save keys that a first run lacks before the balance and the truck on show are read.
// Keys that exist are left alone, so a returning player keeps coins, trucks and selection.
void StoreManager::Start() {
    Engine& e = engine();
    PrefsStore& prefs = e.prefs;
    // truckcolor is static and outlives this component, so each start puts it back to the first
    // colour.
    truckcolor = 0;
    if (!prefs.HasKey(CoinBalance::Key)) CoinBalance::Write(e, 100);
    if (!prefs.HasKey(LockKey(0))) {
        // First run: the first truck is owned, the others locked (the last one by absence).
        for (int i = 0; i + 1 < static_cast<int>(StoreElements.size()); ++i) prefs.SetInt(LockKey(i), 0);
        // Must follow the loop, which also writes 0 for truck 0. With five trucks the loop locks 0
        // to 3, this line opens 0, and truck 4 has no key and so reads as locked.
        prefs.SetInt(LockKey(0), 1);
    }
    if (!prefs.HasKey(SaveKeys::SelectedPlayer)) prefs.SetInt(SaveKeys::SelectedPlayer, 0);
    _TotalCash = static_cast<float>(CoinBalance::Read(e, 100));
    RefreshLabels();
    ShowStoreElement();
    // The buttons are gathered once here and kept; Update only applies the owned state to them
    // again.
    offerButtons = OwnedContent::OfferButtons(e);
    OwnedContent::ShowOwnedOffers(prefs, offerButtons);
}

// Guard that the offers run before any charge. True means the caller must stop; false has no side
// effect and lets the sale go on.
bool StoreManager::AlreadyOwned(bool owned, const char* offer) {
    if (!owned) return false;
    // Nothing to sell: no coin is taken, and a question left open on it closes.
    engine().log.Info(std::string("offer already owned, nothing charged: ") + offer);
    if (MenuScene* menu = MenuScene::instance.Get()) {
        MenuUi::SetActive(menu->confermationForTrucks, false);
        MenuUi::SetActive(menu->confermationForLevels, false);
    }
    return true;
}

// Shows the cached balance, not the saved one, so callers must bring _TotalCash up to date first.
void StoreManager::RefreshLabels() {
    std::string shown = MenuUi::FormatAmount(_TotalCash);
    for (const auto& label : TotalCash) MenuUi::SetText(label, shown);
}

// Hides the model at OldIndex, not at Index, so Next and Previous have to record the old position
// before they move. An OldIndex that matches no truck hides no model, but the texts are still
// cleared.
void StoreManager::HideStoreElement() {
    if (OldIndex >= 0 && OldIndex < static_cast<int>(StoreElements.size()))
        MenuUi::SetActive(StoreElements[static_cast<size_t>(OldIndex)]._Element, false);
    MenuUi::SetText(_NameText, "");
    MenuUi::SetText(_PriceText, "");
}

// Hiding comes first because OldIndex and Index can be equal, as with a single truck, where the
// reverse order would leave its model hidden. An Index out of range leaves the card blank.
void StoreManager::ShowStoreElement() {
    HideStoreElement();
    if (Index < 0 || Index >= static_cast<int>(StoreElements.size())) return;
    const auto& truck = StoreElements[static_cast<size_t>(Index)];
    MenuUi::SetText(_NameText, truck._Name);
    MenuUi::SetText(_PriceText, MenuUi::FormatAmount(truck._Price));
    MenuUi::SetActive(truck._Element, true);
    // Aims the orbit at the new model; without a camera or an orbit component the truck is still
    // shown.
    if (SceneObject* cam = Cam.Get())
        if (CamMovement* orbit = cam->GetComponent<CamMovement>()) orbit->target = truck._Element;
    CheckBuyStatus();
}

// Derives isBuy and the look of the buy button from the saved flag of the truck at Index, so it
// has to run again after a flag or Index changes. The button's child 0 is the face for a locked
// truck and child 1 the face for an owned one, which makes their order in the scene matter.
void StoreManager::CheckBuyStatus() {
    bool owned = engine().prefs.GetInt(LockKey(Index), 0) == 1;
    SceneObject* face = btnBuy ? btnBuy->gameObject() : nullptr;
    SceneObject* buyFace = face ? face->GetChild(0) : nullptr;
    SceneObject* continueFace = face ? face->GetChild(1) : nullptr;
    if (Image* lock = LockImage.Get()) lock->gameObject()->SetActive(!owned);
    if (buyFace) buyFace->SetActive(!owned);
    if (continueFace) continueFace->SetActive(owned);
    isBuy = !owned;
}

void StoreManager::Next() {
    int count = static_cast<int>(StoreElements.size());
    if (count == 0) return;
    OldIndex = Index;
    // Wraps past the end: with five trucks, 2 goes to 3 and 4 goes to 0.
    Index = Index >= count - 1 ? 0 : Index + 1;
    ShowStoreElement();
}

void StoreManager::Previous() {
    int count = static_cast<int>(StoreElements.size());
    if (count == 0) return;
    OldIndex = Index;
    // Wraps the other way: with five trucks, 3 goes to 2 and 0 goes to 4.
    Index = Index > 0 ? Index - 1 : count - 1;
    ShowStoreElement();
}

// One button with two jobs, chosen by isBuy as last set. An owned truck is saved as the selected
// one and the player moves on to the level panel. A locked one is charged for and unlocked but not
// selected; that takes a second press, when isBuy is false.
void StoreManager::Buy() {
    Engine& e = engine();
    if (Index < 0 || Index >= static_cast<int>(StoreElements.size())) return;
    if (!isBuy) {
        e.prefs.SetInt(SaveKeys::SelectedPlayer, Index);
        if (MenuScene* menu = MenuScene::instance.Get()) {
            MenuUi::SetActive(menu->LevelSelectionPanel, true);
            MenuUi::SetActive(menu->StorePanel, false);
        }
        return;
    }
    float price = StoreElements[static_cast<size_t>(Index)]._Price;
    // Tested before the charge, because a negative price would add coins and a NaN would pass the
    // less-than test in ChargeFromCache.
    if (!PriceValid(price)) {
        faults.Warn(*this, "truck " + std::to_string(Index) + " has no valid price; not for sale");
        return;
    }
    if (!ChargeFromCache(price)) {
        e.log.Info("Not Enough Coins!");
        StartDialogue("Not Enough Cash!");
        return;
    }
    // The flag is saved before the redraw, since ShowStoreElement reads it back to swap the
    // button's face and clear isBuy.
    e.prefs.SetInt(LockKey(Index), 1);
    ShowStoreElement();
    StartDialogue("Purchased!");
}

// Takes the price from the cached balance, then shows and saves what is left. Returns false with
// nothing changed when the coins fall short; a balance equal to the price is enough and leaves 0.
// Callers unlock only after true.
bool StoreManager::ChargeFromCache(float price) {
    if (_TotalCash < price) return false;
    _TotalCash -= price;
    RefreshLabels();
    CoinBalance::Write(engine(), std::llround(_TotalCash));
    return true;
}

// Charges the balance that the caller has just read from the save, then reloads the cache so that
// both agree. It does not test the price, so callers compare it with saved first. It also enables
// the winter button, which all three of its callers, the summer, winter and winter lock offers,
// rely on.
void StoreManager::ChargeFromStore(int saved, int price) {
    Engine& e = engine();
    CoinBalance::Write(e, static_cast<long long>(saved) - price);
    OpenWinter();
    _TotalCash = static_cast<float>(CoinBalance::Read(e, 0));
    RefreshLabels();
}

// Counts from the cached balance and saves the sum over the stored one, so the cache has to be
// current when this runs.
void StoreManager::AddReward(float amount) {
    _TotalCash += amount;
    // The fraction is cut off in the save but stays in the cache: 250.7 is saved as 250.
    CoinBalance::Write(engine(), static_cast<long long>(std::trunc(_TotalCash)));
    RefreshLabels();
}

// Shows the message, waits 3 seconds and hides the panel. The text is passed by value so that the
// routine holds its own copy rather than a reference to a caller's string that may be gone.
Routine StoreManager::ShowDialogue(std::string msg, bool watchVideo) {
    (void)watchVideo;
    if (SceneObject* panel = _DialoguePanel.Get()) {
        panel->SetActive(true);
        if (auto* label = panel->GetComponentInChildren<Text>(true)) label->text = msg;
    }
    co_await WaitForSeconds{3.0f};
    MenuUi::SetActive(_DialoguePanel, false);
}

// Stops a running ShowDialogue before starting the next. Otherwise a message shown at 0 seconds
// would, when its wait ends at 3, hide one shown at 2 after a single second.
void StoreManager::StartDialogue(const std::string& msg) {
    // A new message replaces the one on show and gets its own full 3 seconds.
    for (RoutineId id : dialogueRoutines) StopRoutine(id);
    dialogueRoutines.clear();
    if (RoutineId id = StartRoutine(ShowDialogue(msg, false))) dialogueRoutines.push_back(id);
}

// Gives the truck at Index without touching the balance and, unlike Buy, also makes it the
// selected one.
void StoreManager::UnlockTruck() {
    PrefsStore& prefs = engine().prefs;
    prefs.SetInt(SaveKeys::SelectedPlayer, Index);
    if (Button* b = btnBuy.Get())
        if (auto* img = b->gameObject()->GetComponent<Image>()) img->sprite = NextImage;
    if (Image* lock = LockImage.Get()) lock->gameObject()->SetActive(false);
    prefs.SetInt(LockKey(Index), 1);
    ShowStoreElement();
    StartDialogue("Purchased!");
    isBuy = false;
}

// Only records the choice; Update puts the texture on the material. When trucktextures is empty
// there is no upper limit to test, so an index from 0 up is accepted and the material stays as it
// is.
void StoreManager::changecolor(int i) {
    if (i < 0 || (!trucktextures.empty() && i >= static_cast<int>(trucktextures.size()))) {
        faults.Warn(*this, "no truck colour " + std::to_string(i) + " (trucktextures has " +
                               std::to_string(trucktextures.size()) + ")");
        return;
    }
    truckcolor = i;
}

void StoreManager::Update() {
    // The texture is applied only while truck1 is on show. The range test also covers a truckcolor
    // set through the reflected property, which does not go through changecolor.
    if (MenuUi::IsActiveInHierarchy(truck1) && truckmaterial && truckcolor >= 0 &&
        truckcolor < static_cast<int>(trucktextures.size()))
        truckmaterial->mainTexture = trucktextures[static_cast<size_t>(truckcolor)];
    if (SceneObject* picker = CostmizationPannel.Get(); picker && picker->activeSelf() != (Index == 0))
        picker->SetActive(Index == 0);

    // The offer buttons follow the saved flags on every frame.
    PrefsStore& prefs = engine().prefs;
    MenuScene* menu = MenuScene::instance.Get();
    // Shop buttons are found by position under the shop panel: 0 and 1 are the truck pairs, 2 the
    // summer set and 3 the winter set. Reordering them in the scene would disable the wrong offer.
    if (prefs.GetString(SaveKeys::AllTrucks) == "true") {
        MenuUi::SetInteractable(ShopChild(0), false);
        MenuUi::SetInteractable(ShopChild(1), false);
        MenuUi::SetInteractable(alltrucksButoon, false);
    }
    if (prefs.GetString(SaveKeys::AllLevels) == "true") {
        MenuUi::SetInteractable(ShopChild(2), false);
        MenuUi::SetInteractable(ShopChild(3), false);
    }
    // UnLockSummerMode saves this flag and UnLockWinterMode the next one. Each disables its own
    // shop button, and either one also disables the menu's all-levels button.
    if (prefs.GetString(SaveKeys::AllLevelsButton) == "true") {
        MenuUi::SetInteractable(ShopChild(2), false);
        if (menu) MenuUi::SetInteractable(menu->allLevelsButton, false);
    }
    if (prefs.GetString(SaveKeys::AllLevelsButton2) == "true") {
        MenuUi::SetInteractable(ShopChild(3), false);
        if (menu) MenuUi::SetInteractable(menu->allLevelsButton, false);
    }
    if (prefs.GetString(SaveKeys::AllTruckButton) == "true") MenuUi::SetInteractable(alltrucksButoon, false);
    // Whatever the save already holds is shown as owned, on every screen of the menu.
    OwnedContent::ShowOwnedOffers(prefs, offerButtons);
}

// Looks the button up afresh on each call and gives null when there is no menu or no shop panel.
SceneObject* StoreManager::ShopChild(int index) const {
    MenuScene* menu = MenuScene::instance.Get();
    SceneObject* shop = menu ? menu->ShopPanel.Get() : nullptr;
    return shop ? shop->GetChild(index) : nullptr;
}

void StoreManager::RewardForWatchVideo() { AddReward(VideoReward); }

void StoreManager::RewardForWatchVideo2() { AddReward(VideoReward2); }

// The saved word works in reverse: "false" means no reward is left to claim, and any other value
// lets the claim go ahead.
void StoreManager::DailyReward() {
    Engine& e = engine();
    PrefsStore& prefs = e.prefs;
    // Claimed already today: a second call (a script, a stale binding) pays nothing.
    if (prefs.GetString(SaveKeys::DailyReward) == "false") {
        e.log.Info("daily reward already claimed");
        return;
    }
    // The claim is recorded before the coins are added, so a repeated call stops at the test
    // above.
    prefs.SetString(SaveKeys::DailyReward, "false");
    prefs.SetInt(SaveKeys::DailyRewardDay, LocalCalendar::Today());
    AddReward(DailyRewardAmount);
    if (MenuScene* menu = MenuScene::instance.Get())
        if (Button* b = MenuUi::FirstButton(menu->DailyRewardButton)) {
            b->SetInteractable(false);
            if (auto* anim = b->gameObject()->GetComponent<Animator>()) anim->SetEnabled(false);
        }
}

// Replaces the cached balance with the saved one, for use after something else has changed the
// save.
void StoreManager::UpdateCash() {
    _TotalCash = static_cast<float>(CoinBalance::Read(engine(), 100));
    RefreshLabels();
}

// Only shows the prompt; the coins are added by RewardForWatchVideo or RewardForWatchVideo2.
void StoreManager::AddCashWatchVideo() { StartDialogue("Watch to Get Cash"); }

void StoreManager::BackToMenu() {
    // This looks for a menu on the store's own object, while the camera below goes through the
    // shared instance, so either step can happen without the other.
    if (MenuScene* menu = GetComponent<MenuScene>()) menu->ShowMenu();
    if (MenuScene* menu = MenuScene::instance.Get()) MenuUi::SetActive(menu->MainCam, true);
}

// --- Unlock offers ---

void StoreManager::OpenWinter() {
    // Enables the button on the level screen only if that screen exists. Nothing is saved here;
    // the offers save LockWinter themselves.
    if (SelectLevel* levels = SelectLevel::instance.get()) MenuUi::SetInteractable(levels->WinterMode, true);
}

// First of two steps: opens the question and charges nothing. UnlockAllTruck takes the coins and
// tests ownership again.
void StoreManager::UnlockAllTruckPanel() {
    if (AlreadyOwned(OwnedContent::AllTrucks(engine().prefs), "all trucks")) return;
    if (MenuScene* menu = MenuScene::instance.Get()) MenuUi::SetActive(menu->confermationForTrucks, true);
}

// The same first step for levels, with UnLockAllLevels as the second.
void StoreManager::UnLockalllevelsPanel() {
    if (AlreadyOwned(OwnedContent::AllLevels(engine().prefs), "all levels")) return;
    if (MenuScene* menu = MenuScene::instance.Get()) MenuUi::SetActive(menu->confermationForLevels, true);
}

// Charges once, then sets every flag that the bundle covers. When the coins fall short, the
// question gives way to the not-enough-coins panel and the save stays as it was.
void StoreManager::UnlockAllTruck() {
    Engine& e = engine();
    PrefsStore& prefs = e.prefs;
    MenuScene* menu = MenuScene::instance.Get();
    if (AlreadyOwned(OwnedContent::AllTrucks(prefs), "all trucks")) return;
    if (!ChargeFromCache(AllTrucksPrice)) {
        if (menu) MenuUi::SetActive(menu->confermationForTrucks, false);
        e.log.Info("Not Enough Coins!");
        if (menu) MenuUi::SetActive(menu->NotEnoughCoins, true);
        return;
    }
    // Truck 0 is left out because Start already gives it on a first run.
    for (int t = 1; t <= 4; ++t) prefs.SetInt(LockKey(t), 1);
    isPurchased = false;
    if (Button* b = btnBuy.Get())
        if (auto* img = b->gameObject()->GetComponent<Image>()) img->sprite = NextImage;
    if (Image* lock = LockImage.Get()) lock->gameObject()->SetActive(false);
    prefs.SetInt(LockKey(Index), 1);
    prefs.SetString(SaveKeys::AllTrucks, "true");
    if (menu) {
        // The congratulation replaces the question, so its yes button cannot charge twice.
        MenuUi::SetActive(menu->confermationForTrucks, false);
        MenuUi::SetActive(menu->congratsPanel, true);
    }
    // The delayed call disables the bundle's buttons 2 seconds later, while the flag saved above
    // already makes Update disable the shop's own.
    Invoke("truckbuyButton", 2.0f);
    ShowStoreElement();
    StartDialogue("Purchased!");
    isBuy = false;
}

// Shared body of the two pair offers: first and second are truck indices, and shopChild is the
// position of the offer's own button in the shop panel. A failed charge returns before anything is
// saved.
void StoreManager::UnlockPair(int first, int second, int price, int shopChild) {
    Engine& e = engine();
    PrefsStore& prefs = e.prefs;
    MenuScene* menu = MenuScene::instance.Get();
    if (AlreadyOwned(OwnedContent::TruckPair(prefs, first, second), "truck pair")) return;
    if (!ChargeFromCache(static_cast<float>(price))) {
        e.log.Info("Not Enough Coins!");
        if (menu) MenuUi::SetActive(menu->NotEnoughCoins, true);
        return;
    }
    prefs.SetInt(LockKey(first), 1);
    prefs.SetInt(LockKey(second), 1);
    if (Button* b = btnBuy.Get())
        if (auto* img = b->gameObject()->GetComponent<Image>()) img->sprite = NextImage;
    if (Image* lock = LockImage.Get()) lock->gameObject()->SetActive(false);
    // The truck on show comes with the pair, whichever it is.
    prefs.SetInt(LockKey(Index), 1);
    if (menu) MenuUi::SetActive(menu->congratsPanel, true);
    // Comes after the lock flags are saved, so that CheckBuyStatus finds the truck on show owned.
    ShowStoreElement();
    MenuUi::SetInteractable(ShopChild(shopChild), false);
    prefs.SetString(SaveKeys::AllTruckButton, "true");
    StartDialogue("Purchased!");
    isBuy = false;
}

// Trucks count from 0, so this pair is the second and third on show, and the last pair is 3 and 4.
void StoreManager::UnLock1st2Trucks() { UnlockPair(1, 2, FirstPairPrice, 0); }

void StoreManager::UnLocklast2Trucks() { UnlockPair(3, 4, LastPairPrice, 1); }

// Works from the saved balance and spells out the steps of ChargeFromStore: write, open winter,
// reload the cache. It sets Levels to 14 and Levels2 to 30, the values that the summer and winter
// offers set one at a time.
void StoreManager::UnLockAllLevels() {
    Engine& e = engine();
    PrefsStore& prefs = e.prefs;
    MenuScene* menu = MenuScene::instance.Get();
    SelectLevel* levels = SelectLevel::instance.get();
    if (AlreadyOwned(OwnedContent::AllLevels(prefs), "all levels")) return;
    int saved = CoinBalance::Read(e, 0);
    if (saved < AllLevelsPrice) {
        if (menu) {
            MenuUi::SetActive(menu->confermationForLevels, false);
            MenuUi::SetActive(menu->NotEnoughCoins, true);
        }
        return;
    }
    CoinBalance::Write(e, static_cast<long long>(saved) - AllLevelsPrice);
    prefs.SetInt(SaveKeys::Levels, 14);
    prefs.SetInt(SaveKeys::Levels2, 30);
    OpenWinter();
    // All four level offers save this same odd word, so its spelling has to stay the same in each
    // of them.
    prefs.SetString(SaveKeys::LockWinter, "FalsButton");
    if (levels) levels->levelStatus();
    _TotalCash = static_cast<float>(CoinBalance::Read(e, 0));
    RefreshLabels();
    prefs.SetString(SaveKeys::AllLevels, "true");
    Invoke("LevelsButtonFals", 3.0f);
    if (menu) {
        MenuUi::SetActive(menu->confermationForLevels, false);
        MenuUi::SetActive(menu->congratsPanel, true);
    }
    e.log.Info("all levels unlocked");
    if (levels) MenuUi::SetActive(levels->winterLock, false);
    MenuUi::SetActive(winterBtn, false);
    prefs.SetInt(SaveKeys::Unlocked, 1);
}

// Raises Levels only and leaves Levels2 alone, yet it also opens winter: ChargeFromStore enables
// the button and LockWinter is saved below. With 12000 coins saved, 2000 are left.
void StoreManager::UnLockSummerMode() {
    Engine& e = engine();
    PrefsStore& prefs = e.prefs;
    MenuScene* menu = MenuScene::instance.Get();
    SelectLevel* levels = SelectLevel::instance.get();
    if (AlreadyOwned(OwnedContent::SummerSet(prefs), "summer set")) return;
    int saved = CoinBalance::Read(e, 0);
    if (saved < SummerModePrice) {
        if (menu) MenuUi::SetActive(menu->NotEnoughCoins, true);
        return;
    }
    ChargeFromStore(saved, SummerModePrice);
    prefs.SetInt(SaveKeys::Levels, 14);
    if (levels) levels->levelStatus();
    MenuUi::SetInteractable(ShopChild(2), false);
    if (levels) MenuUi::SetActive(levels->winterLock, false);
    if (menu) {
        MenuUi::SetInteractable(menu->allLevelsButton, false);
        MenuUi::SetActive(menu->congratsPanel, true);
    }
    prefs.SetString(SaveKeys::AllLevelsButton, "true");
    prefs.SetString(SaveKeys::LockWinter, "FalsButton");
    Invoke("UnLockWinter", 2.0f);
}

// Counterpart of the summer offer: raises Levels2 and leaves Levels alone. It also hides winterBtn
// and sets Unlocked, as UnLockAllLevels does.
void StoreManager::UnLockWinterMode() {
    Engine& e = engine();
    PrefsStore& prefs = e.prefs;
    MenuScene* menu = MenuScene::instance.Get();
    SelectLevel* levels = SelectLevel::instance.get();
    if (AlreadyOwned(OwnedContent::WinterSet(prefs), "winter set")) return;
    int saved = CoinBalance::Read(e, 0);
    if (saved < WinterModePrice) {
        if (menu) MenuUi::SetActive(menu->NotEnoughCoins, true);
        return;
    }
    prefs.SetInt(SaveKeys::Unlocked, 1);
    MenuUi::SetActive(winterBtn, false);
    ChargeFromStore(saved, WinterModePrice);
    prefs.SetInt(SaveKeys::Levels2, 30);
    if (levels) levels->levelStatus();
    MenuUi::SetInteractable(ShopChild(3), false);
    if (levels) MenuUi::SetActive(levels->winterLock, false);
    if (menu) {
        MenuUi::SetInteractable(menu->allLevelsButton, false);
        MenuUi::SetActive(menu->congratsPanel, true);
    }
    prefs.SetString(SaveKeys::AllLevelsButton2, "true");
    prefs.SetString(SaveKeys::LockWinter, "FalsButton");
    Invoke("UnLockWinter", 2.0f);
}

// Opens winter mode alone: neither Levels nor Levels2 changes. Exactly 10000 coins are enough,
// since only a smaller balance is turned away.
void StoreManager::UnLockWinterlock() {
    Engine& e = engine();
    MenuScene* menu = MenuScene::instance.Get();
    if (AlreadyOwned(OwnedContent::WinterMode(e.prefs), "winter mode")) return;
    int saved = CoinBalance::Read(e, 0);
    if (saved < WinterLockPrice) {
        if (menu) MenuUi::SetActive(menu->NotEnoughCoins, true);
        return;
    }
    e.prefs.SetString(SaveKeys::LockWinter, "FalsButton");
    ChargeFromStore(saved, WinterLockPrice);
    if (SceneObject* lock = e.FindWithTag("lockwinter")) lock->SetActive(false);
    // The level screen is usually closed while the shop is open, so its lock mark is not
    // found by tag; it goes all the same, or it would sit over an open winter button.
    if (SelectLevel* levels = SelectLevel::instance.get()) MenuUi::SetActive(levels->winterLock, false);
}

// Runs 2 seconds after UnlockAllTruck. The tagged button is skipped if the lookup finds none, and
// the other two are disabled regardless.
void StoreManager::truckbuyButton() {
    Engine& e = engine();
    if (SceneObject* tagged = e.FindWithTag("alltrucks")) MenuUi::SetInteractable(tagged, false);
    MenuUi::SetInteractable(alltrucksButoon, false);
    if (MenuScene* menu = MenuScene::instance.Get()) MenuUi::SetInteractable(menu->allTrucksButton, false);
}

// Runs 3 seconds after UnLockAllLevels and does nothing when no object with the tag is found.
void StoreManager::LevelsButtonFals() {
    if (SceneObject* tagged = engine().FindWithTag("AllLevels")) MenuUi::SetInteractable(tagged, false);
}

// Delayed step of the summer and winter offers. It acts only while the level screen's winter lock
// is still visible, so a lock that is already hidden costs no tag lookup.
void StoreManager::UnLockWinter() {
    SelectLevel* levels = SelectLevel::instance.get();
    if (levels && MenuUi::IsActiveInHierarchy(levels->winterLock))
        if (SceneObject* tagged = engine().FindWithTag("lockwinter")) tagged->SetActive(false);
}

// Registers the fields and operations under string names. The names passed to Invoke, such as
// "truckbuyButton", match entries here, so a rename has to change both places.
void StoreManager::Reflect(TypeRegistry& types) {
    // A static does not go back to its first value with a new component, so a restart resets it
    // here.
    types.OnRestart([] { truckcolor = 0; });
    types.Record<_StoreElementProperties>("_StoreElementProperties")
        .Field("_Name", &_StoreElementProperties::_Name)
        .Field("_Price", &_StoreElementProperties::_Price)
        .Field("_Element", &_StoreElementProperties::_Element);
    types.Component<StoreManager>("StoreManager")
        .Instance([] { return instance.Get(); })
        .Field("_TotalCash", &StoreManager::_TotalCash)
        .Field("Index", &StoreManager::Index)
        .Field("OldIndex", &StoreManager::OldIndex)
        .Field("isBuy", &StoreManager::isBuy)
        .Field("TotalCash", &StoreManager::TotalCash)
        .Field("_NameText", &StoreManager::_NameText)
        .Field("_PriceText", &StoreManager::_PriceText)
        .Field("btnBuy", &StoreManager::btnBuy)
        .Field("LockImage", &StoreManager::LockImage)
        .Field("BuyImage", &StoreManager::BuyImage)
        .Field("NextImage", &StoreManager::NextImage)
        .Field("_DialoguePanel", &StoreManager::_DialoguePanel)
        .Field("StoreElements", &StoreManager::StoreElements)
        .Field("CostmizationPannel", &StoreManager::CostmizationPannel)
        .Field("Cam", &StoreManager::Cam)
        .Field("truckmaterial", &StoreManager::truckmaterial)
        .Field("trucktextures", &StoreManager::trucktextures)
        .Field("truck1", &StoreManager::truck1)
        .Field("alltrucksButoon", &StoreManager::alltrucksButoon)
        .Field("winterBtn", &StoreManager::winterBtn)
        .Field("isPurchased", &StoreManager::isPurchased)
        .Property<int>(
            "truckcolor", [](const StoreManager&) { return truckcolor; },
            [](StoreManager&, const int& v) { truckcolor = v; })
        .Op("ShowStoreElement", &StoreManager::ShowStoreElement)
        .Op("Next", &StoreManager::Next)
        .Op("Previous", &StoreManager::Previous)
        .Op("Buy", &StoreManager::Buy)
        .Op("UnlockTruck", &StoreManager::UnlockTruck)
        .Op("changecolor", &StoreManager::changecolor)
        .Op("BackToMenu", &StoreManager::BackToMenu)
        .Op("AddCashWatchVideo", &StoreManager::AddCashWatchVideo)
        .Op("RewardForWatchVideo", &StoreManager::RewardForWatchVideo)
        .Op("RewardForWatchVideo2", &StoreManager::RewardForWatchVideo2)
        .Op("DailyReward", &StoreManager::DailyReward)
        .Op("UpdateCash", &StoreManager::UpdateCash)
        .Op("UnlockAllTruckPanel", &StoreManager::UnlockAllTruckPanel)
        .Op("UnlockAllTruck", &StoreManager::UnlockAllTruck)
        .Op("UnLock1st2Trucks", &StoreManager::UnLock1st2Trucks)
        .Op("UnLocklast2Trucks", &StoreManager::UnLocklast2Trucks)
        .Op("UnLockalllevelsPanel", &StoreManager::UnLockalllevelsPanel)
        .Op("UnLockAllLevels", &StoreManager::UnLockAllLevels)
        .Op("UnLockSummerMode", &StoreManager::UnLockSummerMode)
        .Op("UnLockWinterMode", &StoreManager::UnLockWinterMode)
        .Op("UnLockWinterlock", &StoreManager::UnLockWinterlock)
        .Op("truckbuyButton", &StoreManager::truckbuyButton)
        .Op("LevelsButtonFals", &StoreManager::LevelsButtonFals)
        .Op("UnLockWinter", &StoreManager::UnLockWinter);
}

}  // namespace hw
