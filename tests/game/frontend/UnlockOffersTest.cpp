#include "MenuFixture.h"

#include <functional>

namespace hw::test {

class UnlockOffersTest : public MenuFixture {
protected:
    void SetCash(int amount) {
        prefs.SetInt("TotalCash", amount);
        Store().UpdateCash();
    }
    bool LevelOpen(int level) {
        SceneObject* panel = level <= 15 ? Levels().levelspanel.Get() : Levels().levelspanel2.Get();
        SceneObject* b = panel->GetChild(level <= 15 ? level - 1 : level - 16);
        return b->GetComponent<Button>()->interactable();
    }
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
    std::vector<std::pair<const char*, const char*>> flags;   // string keys written
    std::vector<std::pair<const char*, int>> ints;            // int keys written
};

std::vector<Offer> Offers() {
    return {
        {"all trucks", &StoreManager::UnlockAllTruck, 18000, {{"alltrucks", "true"}},
         {{"PlayerLock1", 1}, {"PlayerLock2", 1}, {"PlayerLock3", 1}, {"PlayerLock4", 1}}},
        {"first pair", &StoreManager::UnLock1st2Trucks, 5000, {{"AllTruckButton", "true"}},
         {{"PlayerLock1", 1}, {"PlayerLock2", 1}}},
        {"last pair", &StoreManager::UnLocklast2Trucks, 10000, {{"AllTruckButton", "true"}},
         {{"PlayerLock3", 1}, {"PlayerLock4", 1}}},
        {"all levels", &StoreManager::UnLockAllLevels, 30000, {{"AllLevels", "true"}, {"lockwinter", "FalsButton"}},
         {{"levels", 14}, {"levels2", 30}, {"unlocked", 1}}},
        {"summer set", &StoreManager::UnLockSummerMode, 10000,
         {{"AllLevelsButton", "true"}, {"lockwinter", "FalsButton"}}, {{"levels", 14}}},
        {"winter set", &StoreManager::UnLockWinterMode, 20000,
         {{"AllLevelsButton2", "true"}, {"lockwinter", "FalsButton"}}, {{"levels2", 30}, {"unlocked", 1}}},
        {"winter lock", &StoreManager::UnLockWinterlock, 10000, {{"lockwinter", "FalsButton"}}, {}},
    };
}

TEST_F(UnlockOffersTest, EachOfferWithExactlyItsPrice) {
    for (const Offer& o : Offers()) {
        prefs = MemoryPrefsStore();
        Restart();
        SetCash(o.price);
        (Store().*o.buy)();
        Seconds(3.5f);   // the delayed follow-ups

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
        for (auto [key, value] : o.flags) EXPECT_FALSE(prefs.HasKey(key)) << o.name << " " << key;
        for (auto [key, value] : o.ints)
            EXPECT_NE(prefs.GetInt(key, 0), value) << o.name << " " << key;
        EXPECT_FALSE(Active("Canvas/CongratsPanel")) << o.name;
        // A refusal closes the question it answers.
        if (o.buy == &StoreManager::UnlockAllTruck) {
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
    Click("Canvas/MenuPanel/AllLevelsOffer/Button");
    EXPECT_TRUE(Active("Canvas/ConfirmAllLevels"));
    Click("Canvas/ConfirmAllLevels/YesButton");

    EXPECT_EQ(Cash(), 0);
    EXPECT_EQ(OpenCount(1, 30), 30);
    EXPECT_TRUE(WinterOpen());
    EXPECT_FALSE(Levels().winterLock->activeSelf());
    EXPECT_FALSE(Store().winterBtn->activeSelf());
    // The question is gone, so its yes button cannot charge a second time.
    EXPECT_FALSE(Active("Canvas/ConfirmAllLevels"));
    EXPECT_FALSE(Levels().WinterMode->GetChild(0)->activeSelf());

    Frames(1);
    EXPECT_FALSE(Interactable(ShopChild(2)));
    EXPECT_FALSE(Interactable(ShopChild(3)));
    EXPECT_FALSE(Interactable(Levels().AllLevelsButton));
    EXPECT_TRUE(Interactable(Menu().allLevelsButton));   // the tagged button goes 3 s later
    Seconds(3.0f);
    EXPECT_FALSE(Interactable(Menu().allLevelsButton));

    Restart();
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
    EXPECT_EQ(OpenCount(16, 30), 1);
    EXPECT_TRUE(WinterOpen());
    Restart();
    EXPECT_TRUE(WinterOpen());
    EXPECT_EQ(OpenCount(16, 30), 1);
    EXPECT_FALSE(Interactable(ShopChild(2)));
    EXPECT_TRUE(Interactable(ShopChild(3)));
}

TEST_F(UnlockOffersTest, WinterLockAloneOpensTheModeButNoFurtherLevels) {
    LoadMenu();
    SetCash(10000);
    Store().UnLockWinterlock();
    EXPECT_TRUE(WinterOpen());
    EXPECT_FALSE(Levels().winterLock->activeSelf());
    EXPECT_EQ(OpenCount(16, 30), 1);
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
    Seconds(2.1f);
    EXPECT_FALSE(Interactable(Menu().allTrucksButton));
    EXPECT_FALSE(Interactable(Store().alltrucksButoon));
    EXPECT_FALSE(Interactable(ShopChild(0)));
    EXPECT_FALSE(Interactable(ShopChild(1)));
    Restart();
    EXPECT_FALSE(Interactable(Menu().allTrucksButton));
    EXPECT_FALSE(Interactable(Store().alltrucksButoon));
    EXPECT_FALSE(Interactable(ShopChild(0)));
    EXPECT_FALSE(Interactable(ShopChild(1)));
    for (int t = 0; t <= 4; ++t) EXPECT_EQ(prefs.GetInt("PlayerLock" + std::to_string(t), 0), 1) << t;
}

TEST_F(UnlockOffersTest, APairBoughtWhileTruckFourIsOnShowUnlocksItToo) {
    LoadMenu();
    Click("Canvas/MenuPanel/GarageButton");
    Click("Canvas/StorePanel/PreviousButton");
    ASSERT_EQ(Store().Index, 4);
    SetCash(5000);
    Store().UnLock1st2Trucks();
    EXPECT_EQ(prefs.GetInt("PlayerLock4", 0), 1);
    EXPECT_EQ(prefs.GetInt("PlayerLock3", 0), 0);
    EXPECT_FALSE(Store().isBuy);
    EXPECT_EQ(Dialogue(), "Purchased!");
    EXPECT_FALSE(Interactable(ShopChild(0)));
}

TEST_F(UnlockOffersTest, APairOfferIsOnSaleAgainAfterARestartAndChargesAgain) {
    LoadMenu();
    SetCash(20000);
    Store().UnLock1st2Trucks();
    EXPECT_EQ(Cash(), 15000);
    EXPECT_FALSE(Interactable(ShopChild(0)));
    Restart();
    EXPECT_TRUE(Interactable(ShopChild(0)));
    Frames(1);
    EXPECT_FALSE(Interactable(Store().alltrucksButoon));
    EXPECT_FALSE(Interactable(Menu().allTrucksButton));
    Store().UnLock1st2Trucks();
    EXPECT_EQ(Cash(), 10000);
}

}  // namespace hw::test
