/*
 * Checks the bundle offers for trucks and levels from two sides: what buying one charges, saves
 * and opens, and how an offer shows once the save already covers it. The Offers table drives the
 * exact-price and one-coin-short tests, while HeldCases is crossed with a list of buttons to test
 * ownership. Most tests repeat their checks after Restart, because ownership has to be rebuilt
 * from prefs alone. Some effects of a purchase arrive later, so tests let frames or seconds pass
 * before looking at buttons and panels.
 */
#include "MenuFixture.h"

#include <algorithm>
#include <functional>

#include "frontend/OwnedContent.h"

namespace hw::test {

class UnlockOffersTest : public MenuFixture {
protected:
    // Sets the balance in the save and then has the running store take it up. Call it after
    // LoadMenu or Restart, since it needs a live store.
    void SetCash(int amount) {
        prefs.SetInt("TotalCash", amount);
        Store().UpdateCash();
    }
    // Levels sit on two panels of 15 buttons. Level 15 is child 14 of the first panel, level 16 is
    // child 0 of the second and level 30 is its child 14.
    bool LevelOpen(int level) {
        SceneObject* panel = level <= 15 ? Levels().levelspanel.Get() : Levels().levelspanel2.Get();
        SceneObject* b = panel->GetChild(level <= 15 ? level - 1 : level - 16);
        return b->GetComponent<Button>()->interactable();
    }
    // Both ends are included, and each open level adds 1 because the bool converts to an int.
    // OpenCount(16, 30) therefore covers the whole second panel.
    int OpenCount(int first, int last) {
        int n = 0;
        for (int l = first; l <= last; ++l) n += LevelOpen(l);
        return n;
    }
    bool WinterOpen() { return Interactable(Levels().WinterMode); }
};

// Every offer: its price, the saved flags it writes, and what it opens.
struct Offer {
    const char* name;
    void (StoreManager::*buy)();
    int price;
    std::vector<std::pair<const char*, const char*>> flags;  // string keys written
    std::vector<std::pair<const char*, int>> ints;           // int keys written
};

// The texts are compared letter for letter with the save, so "FalsButton" has to stay spelled this
// way. Both truck pairs write the same AllTruckButton flag; only their PlayerLock keys tell them
// apart. In the same way the summer set writes levels and the winter set levels2, while the full
// level offer writes both.
std::vector<Offer> Offers() {
    return {
        {"all trucks",
         &StoreManager::UnlockAllTruck,
         18000,
         {{"alltrucks", "true"}},
         {{"PlayerLock1", 1}, {"PlayerLock2", 1}, {"PlayerLock3", 1}, {"PlayerLock4", 1}}},
        {"first pair",
         &StoreManager::UnLock1st2Trucks,
         5000,
         {{"AllTruckButton", "true"}},
         {{"PlayerLock1", 1}, {"PlayerLock2", 1}}},
        {"last pair",
         &StoreManager::UnLocklast2Trucks,
         10000,
         {{"AllTruckButton", "true"}},
         {{"PlayerLock3", 1}, {"PlayerLock4", 1}}},
        {"all levels",
         &StoreManager::UnLockAllLevels,
         30000,
         {{"AllLevels", "true"}, {"lockwinter", "FalsButton"}},
         {{"levels", 14}, {"levels2", 30}, {"unlocked", 1}}},
        {"summer set",
         &StoreManager::UnLockSummerMode,
         10000,
         {{"AllLevelsButton", "true"}, {"lockwinter", "FalsButton"}},
         {{"levels", 14}}},
        {"winter set",
         &StoreManager::UnLockWinterMode,
         20000,
         {{"AllLevelsButton2", "true"}, {"lockwinter", "FalsButton"}},
         {{"levels2", 30}, {"unlocked", 1}}},
        {"winter lock", &StoreManager::UnLockWinterlock, 10000, {{"lockwinter", "FalsButton"}}, {}},
    };
}

TEST_F(UnlockOffersTest, EachOfferWithExactlyItsPrice) {
    for (const Offer& o : Offers()) {
        // Starts each offer from an empty save. Otherwise trucks or levels bought in an earlier
        // round would make a later offer already owned, and it would charge nothing.
        prefs = MemoryPrefsStore();
        Restart();
        SetCash(o.price);
        (Store().*o.buy)();
        Seconds(3.5f);  // the delayed follow-ups

        // Nothing may be left over: the exact price is enough, and it is taken once, even after
        // the delayed steps have run.
        EXPECT_EQ(Cash(), 0) << o.name;
        EXPECT_EQ(ShownCash(), "0") << o.name;
        for (auto [key, value] : o.flags) EXPECT_EQ(prefs.GetString(key), value) << o.name << " " << key;
        for (auto [key, value] : o.ints) EXPECT_EQ(prefs.GetInt(key, -1), value) << o.name << " " << key;
        EXPECT_FALSE(Active("Canvas/NotEnoughCoins")) << o.name;
        // Every offer but the winter lock alone congratulates.
        EXPECT_EQ(Active("Canvas/CongratsPanel"), std::string(o.name) != "winter lock") << o.name;

        // The flags hold after a restart: nothing was bought that is locked again.
        Restart();
        for (auto [key, value] : o.flags) EXPECT_EQ(prefs.GetString(key), value) << o.name << " after restart";
        for (auto [key, value] : o.ints) EXPECT_EQ(prefs.GetInt(key, -1), value) << o.name << " after restart";
        EXPECT_EQ(Cash(), 0) << o.name;
    }
}

TEST_F(UnlockOffersTest, EachOfferWithOneCoinTooFew) {
    for (const Offer& o : Offers()) {
        prefs = MemoryPrefsStore();
        Restart();
        SetCash(o.price - 1);
        // Open the matching question first: a refusal closes it.
        Store().UnlockAllTruckPanel();
        Store().UnLockalllevelsPanel();
        (Store().*o.buy)();
        Seconds(3.5f);

        EXPECT_EQ(Cash(), o.price - 1) << o.name;
        EXPECT_TRUE(Active("Canvas/NotEnoughCoins")) << o.name;
        // The string flags do not exist in a fresh save, so a refused purchase must not create
        // them.
        for (auto [key, value] : o.flags) EXPECT_FALSE(prefs.HasKey(key)) << o.name << " " << key;
        // Compares values instead of asking whether the key exists, because a fresh save already
        // holds some of these keys. PlayerLock1, for one, is stored as 0 from the first start.
        for (auto [key, value] : o.ints) EXPECT_NE(prefs.GetInt(key, 0), value) << o.name << " " << key;
        EXPECT_FALSE(Active("Canvas/CongratsPanel")) << o.name;
        // A refusal closes the question it answers.
        if (o.buy == &StoreManager::UnlockAllTruck) {
            // Only the question that belongs to the refused offer has to close. The loop opens
            // both, and the other one is not checked.
            EXPECT_FALSE(Active("Canvas/ConfirmAllTrucks"));
        }
        if (o.buy == &StoreManager::UnLockAllLevels) {
            EXPECT_FALSE(Active("Canvas/ConfirmAllLevels"));
        }
    }
}

TEST_F(UnlockOffersTest, AllLevelsBoughtThroughTheMenuOpensEveryLevelAndDisablesItsButtons) {
    LoadMenu();
    SetCash(30000);
    // Takes the player's route: the offer button only opens the question, and the yes button makes
    // the purchase.
    Click("Canvas/MenuPanel/AllLevelsOffer/Button");
    EXPECT_TRUE(Active("Canvas/ConfirmAllLevels"));
    Click("Canvas/ConfirmAllLevels/YesButton");

    EXPECT_EQ(Cash(), 0);
    EXPECT_EQ(OpenCount(1, 30), 30);
    EXPECT_TRUE(WinterOpen());
    // Opening the mode has several visible parts: its button takes clicks, the lock picture goes,
    // and the store's own winter button is hidden.
    EXPECT_FALSE(Levels().winterLock->activeSelf());
    EXPECT_FALSE(Store().winterBtn->activeSelf());
    // The question is gone, so its yes button cannot charge a second time.
    EXPECT_FALSE(Active("Canvas/ConfirmAllLevels"));
    EXPECT_FALSE(Levels().WinterMode->GetChild(0)->activeSelf());

    // Owned from the next frame on, every button that sells it.
    Frames(1);
    // Shop children 2 and 3 sell the summer and winter sets. The full purchase contains both, so
    // neither may be sold afterwards.
    EXPECT_FALSE(Interactable(ShopChild(2)));
    EXPECT_FALSE(Interactable(ShopChild(3)));
    EXPECT_FALSE(Interactable(Levels().AllLevelsButton));
    EXPECT_FALSE(Interactable(Menu().allLevelsButton));

    Restart();
    // The same state again, this time built from the saved keys.
    EXPECT_EQ(OpenCount(1, 30), 30);
    EXPECT_TRUE(WinterOpen());
    EXPECT_FALSE(Interactable(Menu().allLevelsButton));
    EXPECT_FALSE(Interactable(Levels().AllLevelsButton));
    EXPECT_FALSE(Interactable(ShopChild(2)));
    EXPECT_FALSE(Interactable(ShopChild(3)));
}

TEST_F(UnlockOffersTest, SummerSetOpensTheWinterModeButOnlyItsFirstLevel) {
    LoadMenu();
    SetCash(10000);
    Store().UnLockSummerMode();
    EXPECT_EQ(OpenCount(1, 15), 15);
    // The summer set brings the winter mode with it, but 14 of the 15 winter levels stay closed.
    EXPECT_EQ(OpenCount(16, 30), 1);
    EXPECT_TRUE(WinterOpen());
    Restart();
    EXPECT_TRUE(WinterOpen());
    EXPECT_EQ(OpenCount(16, 30), 1);
    EXPECT_FALSE(Interactable(ShopChild(2)));
    // The winter set is still worth buying at this point, so its button has to keep working while
    // the summer one is off.
    EXPECT_TRUE(Interactable(ShopChild(3)));
}

TEST_F(UnlockOffersTest, WinterLockAloneOpensTheModeButNoFurtherLevels) {
    LoadMenu();
    SetCash(10000);
    Store().UnLockWinterlock();
    EXPECT_TRUE(WinterOpen());
    EXPECT_FALSE(Levels().winterLock->activeSelf());
    EXPECT_EQ(OpenCount(16, 30), 1);
    // The other panel does not move either: one open level, as in a new game.
    EXPECT_EQ(OpenCount(1, 15), 1);
    Restart();
    EXPECT_TRUE(WinterOpen());
    EXPECT_FALSE(Levels().winterLock->activeSelf());
}

TEST_F(UnlockOffersTest, AllTrucksDisablesEveryTruckOfferNowAndAfterARestart) {
    LoadMenu();
    SetCash(18000);
    Click("Canvas/MenuPanel/AllTrucksOffer/Button");
    Click("Canvas/ConfirmAllTrucks/YesButton");
    EXPECT_EQ(Cash(), 0);
    EXPECT_FALSE(Active("Canvas/ConfirmAllTrucks"));
    // Gives the delayed part of the purchase time to finish before the buttons are read.
    Seconds(2.1f);
    EXPECT_FALSE(Interactable(Menu().allTrucksButton));
    EXPECT_FALSE(Interactable(Store().alltrucksButoon));
    // Shop children 0 and 1 are the two truck pairs, both contained in this offer.
    EXPECT_FALSE(Interactable(ShopChild(0)));
    EXPECT_FALSE(Interactable(ShopChild(1)));
    Restart();
    EXPECT_FALSE(Interactable(Menu().allTrucksButton));
    EXPECT_FALSE(Interactable(Store().alltrucksButoon));
    EXPECT_FALSE(Interactable(ShopChild(0)));
    EXPECT_FALSE(Interactable(ShopChild(1)));
    // Starts at 0 because the first truck, unlocked by the first run, has to stay unlocked as
    // well.
    for (int t = 0; t <= 4; ++t) EXPECT_EQ(prefs.GetInt("PlayerLock" + std::to_string(t), 0), 1) << t;
}

TEST_F(UnlockOffersTest, APairBoughtWhileTruckFourIsOnShowUnlocksItToo) {
    LoadMenu();
    Click("Canvas/MenuPanel/GarageButton");
    // Wraps from truck 0 to truck 4, which is not part of the pair bought below.
    Click("Canvas/StorePanel/PreviousButton");
    ASSERT_EQ(Store().Index, 4);
    SetCash(5000);
    Store().UnLock1st2Trucks();
    // The offer unlocks trucks 1 and 2 and also the one on show. Truck 3, neither in the pair nor
    // on show, stays locked, so the extra unlock follows the display.
    EXPECT_EQ(prefs.GetInt("PlayerLock4", 0), 1);
    EXPECT_EQ(prefs.GetInt("PlayerLock3", 0), 0);
    EXPECT_FALSE(Store().isBuy);
    EXPECT_EQ(Dialogue(), "Purchased!");
    EXPECT_FALSE(Interactable(ShopChild(0)));
}

// What the save holds, however it came about, and which offers that makes owned.
struct HeldCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> flags;
    std::vector<std::pair<const char*, int>> ints;
    // Each name has to match an OfferButton name exactly. A misspelled one matches no button, so
    // the button it was meant for would be expected to be unowned.
    std::vector<const char*> owned;  // offers below that must show as owned
};

// Ownership follows from progress as well as from purchase flags. "Every level played" has no
// flags at all, yet its level counts make all the level offers owned, just as buying them does.
// "Summer played" reaches 14, which covers the summer set and the winter lock but not the winter
// set. Four trucks bought one by one likewise cover both pairs and the full truck offer.
const HeldCase HeldCases[] = {
    {"all levels bought",
     {{"AllLevels", "true"}, {"lockwinter", "FalsButton"}},
     {{"levels", 14}, {"levels2", 30}},
     {"menu all levels", "level screen all levels", "summer set", "winter set", "winter lock", "store winter"}},
    {"both sets bought",
     {{"AllLevelsButton", "true"}, {"AllLevelsButton2", "true"}, {"lockwinter", "FalsButton"}},
     {{"levels", 14}, {"levels2", 30}},
     {"menu all levels", "level screen all levels", "summer set", "winter set", "winter lock", "store winter"}},
    {"every level played",
     {},
     {{"levels", 15}, {"levels2", 30}},
     {"menu all levels", "level screen all levels", "summer set", "winter set", "winter lock", "store winter"}},
    {"summer played", {}, {{"levels", 14}}, {"summer set", "winter lock"}},
    {"winter lock bought", {{"lockwinter", "FalsButton"}}, {}, {"winter lock"}},
    {"first pair bought", {{"AllTruckButton", "true"}}, {{"PlayerLock1", 1}, {"PlayerLock2", 1}}, {"first pair"}},
    {"every truck bought singly",
     {},
     {{"PlayerLock1", 1}, {"PlayerLock2", 1}, {"PlayerLock3", 1}, {"PlayerLock4", 1}},
     {"first pair", "last pair", "menu all trucks", "store all trucks"}},
    {"all trucks bought",
     {{"alltrucks", "true"}},
     {{"PlayerLock1", 1}, {"PlayerLock2", 1}, {"PlayerLock3", 1}, {"PlayerLock4", 1}},
     {"first pair", "last pair", "menu all trucks", "store all trucks"}},
};

// Every offer button of the menu, with what its click buys.
struct OfferButton {
    const char* name;
    // A function instead of a pointer, because the scene is loaded again for every start and the
    // button has to be looked up in the current one.
    std::function<SceneObject*()> button;
    std::vector<void (StoreManager::*)()> buys;  // the click, and the question's yes where there is one
};

TEST_F(UnlockOffersTest, AnOfferTheSaveHoldsIsOwnedAndChargesNothingNowAndAfterARestart) {
    const std::vector<OfferButton> buttons = {
        {"menu all levels",
         [this] { return Menu().allLevelsButton.Get(); },
         {&StoreManager::UnLockalllevelsPanel, &StoreManager::UnLockAllLevels}},
        {"level screen all levels",
         [this] { return Levels().AllLevelsButton.Get(); },
         {&StoreManager::UnLockalllevelsPanel, &StoreManager::UnLockAllLevels}},
        {"menu all trucks",
         [this] { return Menu().allTrucksButton.Get(); },
         {&StoreManager::UnlockAllTruckPanel, &StoreManager::UnlockAllTruck}},
        {"store all trucks",
         [this] { return Store().alltrucksButoon.Get(); },
         {&StoreManager::UnlockAllTruckPanel, &StoreManager::UnlockAllTruck}},
        {"store winter", [this] { return Store().winterBtn.Get(); }, {&StoreManager::UnLockWinterMode}},
        {"first pair", [this] { return ShopChild(0); }, {&StoreManager::UnLock1st2Trucks}},
        {"last pair", [this] { return ShopChild(1); }, {&StoreManager::UnLocklast2Trucks}},
        {"summer set", [this] { return ShopChild(2); }, {&StoreManager::UnLockSummerMode}},
        {"winter set", [this] { return ShopChild(3); }, {&StoreManager::UnLockWinterMode}},
        {"winter lock", [this] { return ShopChild(4); }, {&StoreManager::UnLockWinterlock}},
    };
    // A button without a Text gives an empty string, which the check below reads as not owned.
    auto label = [](SceneObject* o) {
        Text* t = o->GetComponentInChildren<Text>(true);
        return t ? t->text : std::string();
    };
    for (const HeldCase& c : HeldCases) {
        prefs = MemoryPrefsStore();
        for (auto [key, value] : c.flags) prefs.SetString(key, value);
        for (auto [key, value] : c.ints) prefs.SetInt(key, value);
        // Far above the dearest offer at 30000, so a lack of coins cannot be the reason why
        // nothing is charged.
        prefs.SetInt("TotalCash", 99999);
        prefs.SetInt("PlayerLock0", 1);  // a save that has been to the store
        // The second start reads the save as the first one left it, including anything its refused
        // purchases might have written.
        for (int start = 0; start < 2; ++start) {
            Restart();
            for (const OfferButton& b : buttons) {
                // Compares as std::string, since comparing two const char pointers would compare
                // addresses and not text.
                const bool owned = std::find_if(c.owned.begin(), c.owned.end(), [&](const char* n) {
                                       return std::string(n) == b.name;
                                   }) != c.owned.end();
                SCOPED_TRACE(std::string(c.name) + ", start " + std::to_string(start + 1) + ": " + b.name);
                SceneObject* o = b.button();
                ASSERT_NE(o, nullptr);
                const std::string text = label(o);
                // Checks both directions: an owned offer must end in "OWNED" and any other must
                // not. The length test comes first because size() - 5 would wrap around for a
                // shorter text.
                EXPECT_EQ(text.size() >= 5 && text.substr(text.size() - 5) == "OWNED", owned) << text;
                // Offers still for sale stop here, as calling them would charge the balance that
                // the later buttons are checked against.
                if (!owned) continue;
                EXPECT_FALSE(Interactable(o));
                // Reached anyway (a binding, a script): nothing is charged, no question stays open.
                for (auto buy : b.buys) (Store().*buy)();
                // Long enough for delayed steps to show up, so a late charge or panel would be
                // caught too.
                Seconds(3.5f);
                EXPECT_EQ(Cash(), 99999);
                EXPECT_FALSE(Active("Canvas/ConfirmAllLevels"));
                EXPECT_FALSE(Active("Canvas/ConfirmAllTrucks"));
                EXPECT_FALSE(Active("Canvas/CongratsPanel"));
            }
        }
    }
}

TEST_F(UnlockOffersTest, APairOwnedStaysOwnedAfterARestart) {
    LoadMenu();
    SetCash(20000);
    Store().UnLock1st2Trucks();
    // 20000 minus 5000 for the first pair.
    EXPECT_EQ(Cash(), 15000);
    EXPECT_FALSE(Interactable(ShopChild(0)));
    Restart();
    EXPECT_FALSE(Interactable(ShopChild(0)));
    EXPECT_TRUE(Interactable(ShopChild(1)));
    // Called directly, past the disabled button. The balance could pay for it again, so only
    // ownership can prevent the charge.
    Store().UnLock1st2Trucks();
    EXPECT_EQ(Cash(), 15000);
    // The other pair is still for sale, and with it every truck is owned.
    Store().UnLocklast2Trucks();
    // 15000 minus 10000 for the second pair.
    EXPECT_EQ(Cash(), 5000);
    Frames(1);
    // The full truck offer was not bought here; owning both pairs is enough to close it.
    EXPECT_FALSE(Interactable(Menu().allTrucksButton));
    Store().UnlockAllTruck();
    EXPECT_EQ(Cash(), 5000);
}

TEST(OwnedLabelTest, ThePriceGivesWayToOwned) {
    // Only a number at the end counts as the price, so the 1 and 2 in the truck label stay.
    // Without a price the word is appended, a label already marked is left alone, so repeated
    // calls do not pile up, and an empty label gets no leading space.
    const std::pair<const char*, const char*> cases[] = {
        {"ALL LEVELS 30000", "ALL LEVELS OWNED"},
        {"TRUCKS 1 AND 2 - 5000", "TRUCKS 1 AND 2 - OWNED"},
        {"ALL LEVELS", "ALL LEVELS OWNED"},
        {"WINTER OWNED", "WINTER OWNED"},
        {"", "OWNED"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(OwnedContent::OwnedLabel(in), out) << in;
}

}  // namespace hw::test
