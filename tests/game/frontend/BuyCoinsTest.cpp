/*
 * Drives the coin packs: videos are counted per pack under an AdCount key until the pack's price
 * is reached, then its reward goes into the saved TotalCash. Most tests pick a pack and call
 * VideoWatched, which credits whichever pack currentClicked names at that moment. A label shows
 * how many videos are still missing, so counter, balance and label are checked together. A scene
 * with a BuyCoins must be loaded first, since the helpers reach it through its static instance.
 */
#include "MenuFixture.h"

namespace hw::test {

class BuyCoinsTest : public MenuFixture {
protected:
    std::string Label(int pack) { return Packs().countDisplayer[static_cast<size_t>(pack)]->text; }
    void OpenPacks() {
        Menu().OnClickPurcaseCoins();
        Frames(1);
    }
    // What the ad manager does once a coin-pack video was watched to the end.
    void VideoWatched() {
        BuyCoins::instance->RewardVideo();
        Frames(1);
    }
    // The message box service with the one popup every caller names, "complete".
    const GenericPopup::Popup& AddPopup() {
        GenericPopup* service = AddService<GenericPopup>("Popup");
        SceneObject* panel = engine->CreateObject("Complete", service->gameObject());
        panel->SetActive(false);
        GenericPopup::Popup popup;
        popup.popupName = "complete";
        popup.panel = panel;
        popup.heading = engine->CreateObject("Heading", panel)->AddComponent<Text>();
        popup.description = engine->CreateObject("Description", panel)->AddComponent<Text>();
        service->popups.push_back(popup);
        // The reference points into the popups vector, so it goes stale once another popup is
        // pushed or the engine shuts down.
        return service->popups.back();
    }
};

TEST_F(BuyCoinsTest, PackCountsSurviveARestartAndPayOutAtTheirPrice) {
    LoadMenu();
    ASSERT_EQ(Packs().videoPrice, (std::vector<int>{1, 3, 5}));
    ASSERT_EQ(Packs().reward, (std::vector<int>{500, 2000, 4000}));
    EXPECT_TRUE(Packs().CheckSceneData().empty());
    OpenPacks();
    Click("Canvas/PurchasePanel/Pack1");
    EXPECT_TRUE(Active("Canvas/PurchasePanel/ConfirmationPanel"));
    // Two of the three videos that pack 1 costs: the counter reads 2 and the label 3 - 2 = 1.
    VideoWatched();
    VideoWatched();
    EXPECT_EQ(prefs.GetInt("AdCount1", -1), 2);
    EXPECT_EQ(Label(1), "1");

    Restart();
    // Added only after Restart, because the shutdown in there ends the engine that would own the
    // popup.
    const GenericPopup::Popup& popup = AddPopup();
    EXPECT_EQ(Label(1), "1");
    // The pick is not kept across a restart, so the pack is clicked again below; otherwise the
    // video would count for pack 0.
    EXPECT_EQ(Packs().currentClicked, 0);
    OpenPacks();
    Click("Canvas/PurchasePanel/Pack1");
    // The third video completes the price: the counter returns to 0, the label to 3, and the
    // balance becomes 100 + 2000 = 2100.
    VideoWatched();
    EXPECT_EQ(prefs.GetInt("AdCount1", -1), 0);
    EXPECT_EQ(Cash(), 2100);
    EXPECT_EQ(ShownCash(), "2100");  // the store follows the saved balance
    EXPECT_EQ(Label(1), "3");
    ASSERT_TRUE(popup.panel->activeSelf());
    EXPECT_EQ(popup.heading->text, "CONGRATULATIONS");
    EXPECT_EQ(popup.description->text, "Pack Purchased Successfully");
    Seconds(3.5f);
    EXPECT_TRUE(popup.panel->activeSelf());  // it stays until the player closes it
}

TEST_F(BuyCoinsTest, TheVideoCountsForThePackPickedLast) {
    LoadMenu();
    OpenPacks();
    Click("Canvas/PurchasePanel/Pack1");
    Click("Canvas/PurchasePanel/Pack2");
    VideoWatched();
    EXPECT_EQ(prefs.GetInt("AdCount1", 0), 0);
    EXPECT_EQ(prefs.GetInt("AdCount2", 0), 1);
    EXPECT_EQ(Label(1), "3");
    EXPECT_EQ(Label(2), "4");
}

TEST_F(BuyCoinsTest, AOneVideoPackPaysEveryTimeAndKeepsShowingOne) {
    LoadMenu();
    // No pick since the start: the first pack gets the video.
    for (int i = 1; i <= 3; ++i) {
        // Pack 0 costs one video, so each round pays 500 and the balance runs 600, 1100, 1600.
        VideoWatched();
        EXPECT_EQ(Cash(), 100 + 500 * i);
        EXPECT_EQ(Label(0), "1");
        EXPECT_EQ(prefs.GetInt("AdCount0", -1), 0);
    }
}

TEST_F(BuyCoinsTest, WithoutAStoreTheSavedBalanceStillGrows) {
    LoadSmall(R"({"scene": "Small", "objects": [
        {"id": "l0", "name": "L0", "components": [{"type": "Text"}]},
        {"name": "Packs", "components": [{"type": "BuyCoins", "videoPrice": [2], "reward": [750],
            "countDisplayer": ["@l0"]}]}]})");
    EXPECT_EQ(Label(0), "2");
    VideoWatched();
    VideoWatched();
    EXPECT_EQ(Cash(), 850);  // read with 100 when absent
}

TEST_F(BuyCoinsTest, BadPackIndexOrMismatchedPacksAreReported) {
    LoadSmall(R"({"scene": "Small", "objects": [
        {"id": "l0", "name": "L0", "components": [{"type": "Text"}]},
        {"name": "Packs", "components": [{"type": "BuyCoins", "videoPrice": [2, 0], "reward": [750],
            "countDisplayer": ["@l0"]}]}]})");
    // There are two prices but one reward and one label, so only pack 0 is described by all three
    // lists.
    EXPECT_TRUE(LogHas("BuyCoins on Packs: videoPrice, reward and countDisplayer differ in length"));
    EXPECT_TRUE(LogHas("pack 1 costs 0 videos"));
    Packs().OnClickInApp(1);  // beyond the packs all three lists describe
    EXPECT_EQ(Packs().currentClicked, 0);
    EXPECT_TRUE(LogHas("no coin pack 1"));
    Packs().OnClickInApp(-1);
    EXPECT_EQ(Packs().currentClicked, 0);
    Packs().currentClicked = 5;  // set from outside: the reward is refused, not misfiled
    // The refusal must come before anything is saved: neither a counter for pack 5 nor a balance
    // may appear.
    VideoWatched();
    EXPECT_FALSE(prefs.HasKey("AdCount5"));
    EXPECT_FALSE(prefs.HasKey("TotalCash"));
}

TEST_F(BuyCoinsTest, WatchAsksTheAdManagerForACoinPackVideo) {
    LoadMenu();
    // The service is added after the menu's first frame, so it can only be found if the menu looks
    // it up later than its Start.
    FakeAds* ads = AddService<FakeAds>("Ads");
    OpenPacks();
    Click("Canvas/PurchasePanel/Pack2");
    Click("Canvas/PurchasePanel/ConfirmationPanel/WatchButton");
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowRewardedAd inApp 0"});
}

}  // namespace hw::test
