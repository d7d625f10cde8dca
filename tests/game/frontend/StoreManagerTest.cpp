/*
 * Plays through the truck store by clicking buttons in the loaded menu scene and calling
 * StoreManager directly, then checks the saved keys, the text shown and which objects are active.
 * The save is the state that ties the steps together: balance, locks, selected truck and daily
 * claim live in prefs and are read back after Restart. A test that sets its own balance in the
 * middle of a run writes TotalCash first and calls UpdateCash next, before any purchase. Expected
 * amounts build on the 100 coins a fresh save starts with.
 */
#include "MenuFixture.h"

#include "cameras/CamMovement.h"

namespace hw::test {

namespace {
constexpr const char* Garage = "Canvas/MenuPanel/GarageButton";
constexpr const char* StorePath = "Canvas/StorePanel";
}  // namespace

class StoreManagerTest : public MenuFixture {
protected:
    void OpenStore() {
        LoadMenu();
        Click(Garage);
    }
    // Taken from the scene data, so the purchase tests still hold when a price changes. The index
    // is not checked; callers pass 0 to 4.
    float Price(int truck) { return Store().StoreElements[static_cast<size_t>(truck)]._Price; }
    // Returns the index of the active model, or -1 when none or several are active. With models 1
    // and 3 both active, shown ends as 3 but count is 2, so the result is -1.
    int ShownTruck() {
        int shown = -1, count = 0;
        for (size_t i = 0; i < Store().StoreElements.size(); ++i)
            if (Store().StoreElements[i]._Element->activeSelf()) {
                shown = static_cast<int>(i);
                ++count;
            }
        return count == 1 ? shown : -1;  // exactly one model on show
    }
    // The buy button carries two faces as children 0 and 1. Both conditions are needed: a button
    // showing both faces, or neither, does not count as the continue face.
    bool ContinueFace() {
        SceneObject* b = Store().btnBuy->gameObject();
        return !b->GetChild(0)->activeSelf() && b->GetChild(1)->activeSelf();
    }
};

TEST_F(StoreManagerTest, FreshInstallOwnsAndSelectsTheFirstTruckOnly) {
    OpenStore();
    EXPECT_EQ(Cash(), 100);
    EXPECT_EQ(ShownCash(), "100");
    EXPECT_EQ(prefs.GetInt("SelectedPlayer", -1), 0);
    EXPECT_EQ(prefs.GetInt("PlayerLock0", -1), 1);
    // The default of -1 tells a stored 0 from a missing key: trucks 1 to 3 must be written as
    // locked.
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(prefs.GetInt("PlayerLock" + std::to_string(t), -1), 0) << t;
    EXPECT_FALSE(prefs.HasKey("PlayerLock4"));  // the last truck stays locked by absence

    EXPECT_EQ(ShownTruck(), 0);
    EXPECT_TRUE(ContinueFace());
    EXPECT_FALSE(Store().isBuy);
    EXPECT_FALSE(Store().LockImage->gameObject()->activeSelf());
    EXPECT_TRUE(Active("Canvas/StorePanel/Colours"));
    EXPECT_EQ(Store()._NameText->text, Store().StoreElements[0]._Name);
    // Opening the store swaps the view: the menu panel and main camera go off, and the truck
    // models come on.
    EXPECT_FALSE(Active("Canvas/MenuPanel"));
    EXPECT_FALSE(Active("MainCamera"));
    EXPECT_TRUE(Active("StoreElements"));
}

TEST_F(StoreManagerTest, SceneDataSellsFiveTrucksAtRisingPrices) {
    OpenStore();
    // Stops the test here if the count is off, because Price indexes the list without a bounds
    // check.
    ASSERT_EQ(Store().StoreElements.size(), 5u);
    EXPECT_TRUE(Store().CheckSceneData().empty());
    // Compares neighbours from truck 1 upwards; together with the check on truck 1 this makes four
    // prices positive. Truck 0 is left out because the player owns it from the start.
    for (int t = 2; t <= 4; ++t) EXPECT_GT(Price(t), Price(t - 1)) << t;
    EXPECT_GT(Price(1), 0);
}

TEST_F(StoreManagerTest, PagingWrapsBothWays) {
    OpenStore();
    struct Case {
        const char* steps;  // n = Next, p = Previous
        int shown;
    };
    // With five trucks the index wraps at both ends: "pp" goes 0, 4, 3, and "nnnnn" goes 1, 2, 3,
    // 4, 0.
    for (Case c : {Case{"p", 4}, Case{"nnnn", 4}, Case{"nnnnn", 0}, Case{"pn", 0}, Case{"pp", 3}, Case{"nnp", 1}}) {
        // Each case counts its steps from truck 0, so the paging of the case before must be
        // undone.
        Restart();
        Click(Garage);
        for (const char* s = c.steps; *s; ++s)
            Click(*s == 'n' ? "Canvas/StorePanel/NextButton" : "Canvas/StorePanel/PreviousButton");
        EXPECT_EQ(Store().Index, c.shown) << c.steps;
        EXPECT_EQ(ShownTruck(), c.shown) << c.steps;
        EXPECT_EQ(Store()._NameText->text, Store().StoreElements[static_cast<size_t>(c.shown)]._Name) << c.steps;
        // The colour picker belongs to the first truck only.
        EXPECT_EQ(Active("Canvas/StorePanel/Colours"), c.shown == 0) << c.steps;
        // A locked truck shows the buy face and the lock.
        EXPECT_EQ(Store().isBuy, c.shown != 0) << c.steps;
        EXPECT_EQ(Store().LockImage->gameObject()->activeSelf(), c.shown != 0) << c.steps;
        // The showroom camera looks at the truck on show.
        auto* orbit = Store().Cam->GetComponent<CamMovement>();
        ASSERT_NE(orbit, nullptr);
        EXPECT_EQ(orbit->target.Get(), Store().StoreElements[static_cast<size_t>(c.shown)]._Element.Get()) << c.steps;
    }
}

TEST_F(StoreManagerTest, BuyingAtExactlyThePriceLeavesZeroAndDoesNotSelect) {
    OpenStore();
    // Prices are floats in the scene data while the balance is saved as an int.
    int price = static_cast<int>(Price(1));
    prefs.SetInt("TotalCash", price);
    Store().UpdateCash();
    Click("Canvas/StorePanel/NextButton");
    Click("Canvas/StorePanel/BuyButton");

    // The boundary case: a balance equal to the price is enough, and price minus price leaves 0.
    EXPECT_EQ(Cash(), 0);
    EXPECT_EQ(ShownCash(), "0");
    EXPECT_EQ(prefs.GetInt("PlayerLock1", 0), 1);
    EXPECT_TRUE(ContinueFace());
    EXPECT_EQ(Dialogue(), "Purchased!");
    // Buying unlocks the truck but leaves truck 0 selected and the store open; selecting takes a
    // second press.
    EXPECT_EQ(prefs.GetInt("SelectedPlayer", -1), 0);
    EXPECT_TRUE(Active(StorePath));

    // Pressed again on the owned truck: select it and go on to level selection.
    Click("Canvas/StorePanel/BuyButton");
    EXPECT_EQ(prefs.GetInt("SelectedPlayer", -1), 1);
    EXPECT_FALSE(Active(StorePath));
    EXPECT_TRUE(Active("Canvas/LevelSelectionPanel"));
    EXPECT_EQ(Cash(), 0);
}

TEST_F(StoreManagerTest, TooFewCoinsChargesNothing) {
    OpenStore();
    int price = static_cast<int>(Price(2));
    // One coin short, the nearest balance that must be refused.
    prefs.SetInt("TotalCash", price - 1);
    Store().UpdateCash();
    Click("Canvas/StorePanel/NextButton");
    Click("Canvas/StorePanel/NextButton");
    Click("Canvas/StorePanel/BuyButton");

    EXPECT_EQ(Cash(), price - 1);
    EXPECT_EQ(prefs.GetInt("PlayerLock2", -1), 0);
    EXPECT_TRUE(Store().isBuy);
    EXPECT_EQ(Dialogue(), "Not Enough Cash!");
    // The log line says "Coins" where the dialogue says "Cash"; the two texts are checked
    // separately.
    EXPECT_TRUE(LogHas("Not Enough Coins!"));
    EXPECT_TRUE(Active(StorePath));
}

TEST_F(StoreManagerTest, ASecondMessageReplacesTheFirstForItsOwnThreeSeconds) {
    OpenStore();
    Store().AddCashWatchVideo();
    Frames(1);
    EXPECT_EQ(Dialogue(), "Watch to Get Cash");
    Seconds(2.0f);
    Click("Canvas/StorePanel/NextButton");
    Click("Canvas/StorePanel/BuyButton");  // 100 coins buy nothing
    EXPECT_EQ(Dialogue(), "Not Enough Cash!");
    // The first message's end (3 s after it) must not close the second one.
    Seconds(1.5f);
    // About 3.5 s in: the first message's time ran out at 3 s, but the second, opened at about 2
    // s, lasts until about 5 s.
    EXPECT_EQ(Dialogue(), "Not Enough Cash!");
    // Brings the clock to about 5.1 s, just past the end of the second message.
    Seconds(1.6f);
    EXPECT_EQ(Dialogue(), "");
}

TEST_F(StoreManagerTest, DailyRewardPaysOnceAndStaysClaimedOnLaterStartsThatDay) {
    LoadMenu();
    SceneObject* daily = Obj("Canvas/MenuPanel/DailyReward/DailyRewardButton");
    ASSERT_TRUE(Interactable(daily));
    Click("Canvas/MenuPanel/DailyReward/DailyRewardButton");
    // The starting 100 plus a reward of 200.
    EXPECT_EQ(Cash(), 300);
    EXPECT_EQ(ShownCash(), "300");
    EXPECT_EQ(prefs.GetString("DailyReward"), "false");
    EXPECT_FALSE(Interactable(daily));
    EXPECT_FALSE(daily->GetComponent<Animator>()->enabled());

    // Called directly because the button no longer takes clicks, so the refusal has to come from
    // DailyReward itself.
    Store().DailyReward();  // a second claim the same day pays nothing
    EXPECT_EQ(Cash(), 300);

    Restart();
    // Looked up again because the restart loads the menu anew; the pointer from before must not be
    // reused.
    daily = Obj("Canvas/MenuPanel/DailyReward/DailyRewardButton");
    EXPECT_FALSE(Interactable(daily));
    EXPECT_FALSE(daily->GetComponent<Animator>()->enabled());
    EXPECT_EQ(prefs.GetString("DailyReward"), "false");
}

TEST_F(StoreManagerTest, DailyRewardComesBackOnALaterDay) {
    LoadMenu();
    Store().DailyReward();
    int claimed = prefs.GetInt("DailyRewardDay", 0);

    struct Case {
        int today;
        const char* state;
    };
    // The same day and the day before both keep the reward claimed, so setting the clock back does
    // not reopen it. Only the later day does.
    for (Case c : {Case{claimed, "false"}, Case{claimed - 1, "false"}, Case{claimed + 1, "true"}}) {
        // Puts the claimed state back, so no case depends on what the one before it left.
        prefs.SetString("DailyReward", "false");
        Menu().RefreshDailyReward(c.today);
        EXPECT_EQ(prefs.GetString("DailyReward"), c.state) << c.today - claimed;
    }

    // A claim saved before the day was kept counts as an earlier day.
    prefs.DeleteKey("DailyRewardDay");
    prefs.SetString("DailyReward", "false");
    Restart();
    EXPECT_EQ(prefs.GetString("DailyReward"), "true");
    EXPECT_TRUE(Interactable(Obj("Canvas/MenuPanel/DailyReward/DailyRewardButton")));
    Click("Canvas/MenuPanel/DailyReward/DailyRewardButton");
    // 100 at the start plus two rewards of 200, one from each claim.
    EXPECT_EQ(Cash(), 500);
}

TEST_F(StoreManagerTest, DamagedBalanceReadsAsTheDefaultAndIsNeverSpent) {
    struct Case {
        const char* text;  // saved as text when set
        int number;
    };
    for (Case c : {Case{"lots", 0}, Case{nullptr, -40}}) {
        // Clears the value of the previous case first, since one case saves text and the other a
        // number under the same key.
        prefs.DeleteKey("TotalCash");
        if (c.text)
            prefs.SetString("TotalCash", c.text);
        else
            prefs.SetInt("TotalCash", c.number);
        // Without this the second case could pass on the message logged for the first.
        log.ClearCaptured();
        Restart();
        EXPECT_EQ(Store()._TotalCash, 100.0f) << (c.text ? c.text : "negative");
        EXPECT_TRUE(LogHas("TotalCash")) << (c.text ? c.text : "negative");
        Store().RewardForWatchVideo();
        // The reward of 200 goes on top of the default 100. Adding it to the stored -40 would give
        // 160.
        EXPECT_EQ(Cash(), 300) << (c.text ? c.text : "negative");
    }
}

TEST_F(StoreManagerTest, RewardsAddToTheBalance) {
    LoadMenu();
    struct Case {
        void (StoreManager::*reward)();
        int added;
    };
    // Carried through the loop, because the rewards pile up: 100, then 300, then 600.
    int expected = 100;
    for (Case c : {Case{&StoreManager::RewardForWatchVideo, 200}, Case{&StoreManager::RewardForWatchVideo2, 300}}) {
        (Store().*c.reward)();
        expected += c.added;
        EXPECT_EQ(Cash(), expected);
        EXPECT_EQ(ShownCash(), std::to_string(expected));
    }
}

TEST_F(StoreManagerTest, ColourChoiceLastsTheRunButStartsAtZeroInANewStore) {
    OpenStore();
    Click("Canvas/StorePanel/Colours/Colour2");
    EXPECT_EQ(StoreManager::truckcolor, 2);
    Store().changecolor(-1);  // no such colour: the choice stays
    EXPECT_EQ(StoreManager::truckcolor, 2);
    // The choice is a static member, so it outlives a change of scene; loading the menu again is
    // what sets it back to 0.
    engine->scenes().LoadNow(2);
    Frames(1);
    EXPECT_EQ(StoreManager::truckcolor, 2);
    LoadMenu();
    EXPECT_EQ(StoreManager::truckcolor, 0);
}

TEST_F(StoreManagerTest, UnlockTruckGivesAndSelectsTheTruckOnShow) {
    OpenStore();
    // One step back from truck 0 wraps to truck 4, the one whose key a fresh save lacks.
    Click("Canvas/StorePanel/PreviousButton");
    Store().UnlockTruck();
    EXPECT_EQ(prefs.GetInt("PlayerLock4", 0), 1);
    EXPECT_EQ(prefs.GetInt("SelectedPlayer", -1), 4);
    // Unlike a purchase, this costs nothing, and it selects the truck in the same step.
    EXPECT_EQ(Cash(), 100);
    EXPECT_TRUE(ContinueFace());
}

TEST_F(StoreManagerTest, BadPricesAreReportedAtLoadAndNeverCharged) {
    // A scene with just two trucks, the second priced at -500, to see what the store does with
    // data the real scene does not contain.
    LoadSmall(R"({"scene": "Small", "objects": [
        {"id": "t0", "name": "T0"}, {"id": "t1", "name": "T1", "active": false},
        {"name": "Store", "components": [{"type": "StoreManager", "StoreElements": [
            {"_Name": "Free", "_Price": 0, "_Element": "@t0"},
            {"_Name": "Broken", "_Price": -500, "_Element": "@t1"}]}]}]})");
    EXPECT_TRUE(LogHas("StoreManager on Store: truck 1 (Broken) has price -500"));
    Store().Next();
    Store().Buy();
    // Subtracting a price of -500 would raise the balance to 600, so an unchanged 100 shows that
    // the purchase was refused.
    EXPECT_EQ(Cash(), 100);
    EXPECT_EQ(prefs.GetInt("PlayerLock1", 0), 0);
}

}  // namespace hw::test
