// Which panel the level shows, how the game is held still behind it, and the back key.
#include "FlowFixture.h"

namespace hw::test {
namespace {

// Puts a level into a state through named operations, button clicks or the back key, then compares
// the visible panels, the time scale, the manager's flags, the truck's body and the audio with
// what that state should give. PlayLevel comes first in each test, and what shapes the loaded
// scene, such as extraObjects, withAds and withStore, is set before it. Delayed steps run only
// while Advance or Frames moves the clock, so checks placed before and after a wait pin down when
// a step is due. Calls to the store and ad managers are read back from calls, and reports from
// log.
class PanelFlowTest : public FlowFixture {};

// One operation, its arguments and the whole state expected right after it. The panel list is
// compared in full, so an extra panel fails a row just as a missing one does.
struct PanelCase {
    const char* op;
    std::vector<Value> args;
    PanelList shown;
    float timeScale;
    bool isGamePlay, isPause, isLevelDescription;
};

TEST_F(PanelFlowTest, EachPanelOperationShowsItsPanelsAndScale) {
    // Tiny but not zero, so game time still creeps forward. The scale is compared exactly, so this
    // must be the same float that the operations set.
    const float zero = 0.000001f;
    const std::vector<PanelCase> cases = {
        {"showGameplay", {}, {"GamePlayPanel"}, 1, true, false, false},
        {"OnclickPause", {}, {"PausePanel"}, zero, false, true, false},
        {"ShowLevelDescription", {}, {"levelDescriptionPanel"}, zero, false, false, true},
        {"watchVideo", {}, {"WatchVideoPanel"}, zero, false, false, false},
        {"showLoading", {}, {"loadingPanel"}, 1, false, false, false},
        {"OnclickComplete", {}, {"levelCompletePanel"}, 1, false, false, false},
        {"OnClickFailed", {}, {"levelFailedPanel"}, 1, false, false, false},
        // The controls panel and the time-out panel leave the flags as driving set them.
        {"OnClickControl", {}, {"controlPanel"}, 0.001f, true, false, false},
        {"FailedDueToTime", {}, {"GamePlayPanel", "levelFailedPanelForTimeEnd"}, 1, true, false, false},
        // Arguments in their order: HUD, pause, description, complete, failed, loading, video.
        {"SetActivePanel",
         {true, false, true, false, true, false, true},
         {"GamePlayPanel", "levelDescriptionPanel", "levelFailedPanel", "WatchVideoPanel"},
         1,
         true,
         false,
         true},
        {"SetActivePanel",
         {false, true, false, true, false, true, false},
         {"PausePanel", "levelCompletePanel", "loadingPanel"},
         1,
         false,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // A new level for each row keeps one row's flags out of the next. The controls and
        // time-out rows need this: their isGamePlay is true only because the level has just
        // started in driving.
        PlayLevel(1);
        const OpInfo* info = manager().ReflectedType()->FindOp(c.op);
        // An operation missing from the type's table would be a null pointer on the next line. The
        // assertion ends the whole test, so later rows are not tried.
        ASSERT_NE(info, nullptr);
        info->invoke(manager(), std::span<const Value>(c.args));
        EXPECT_EQ(ShownPanels(), c.shown);
        EXPECT_EQ(engine.time.timeScale, c.timeScale);
        EXPECT_EQ(manager().isGamePlay, c.isGamePlay);
        EXPECT_EQ(manager().isPause, c.isPause);
        EXPECT_EQ(manager().isLevelDescription, c.isLevelDescription);
    }
}

// What the back key does, from the state a few operations leave behind.
enum class Back { Pauses, Resumes, Nothing };

// A row is applied as ops, then secondsAfter, then loadingTextShown, which is not the order of the
// fields.
struct BackCase {
    const char* name;
    std::vector<const char*> ops;
    bool loadingTextShown;
    double secondsAfter;  // game time to let pass before the key
    Back expected;
};

TEST_F(PanelFlowTest, TheBackKeyFollowsTheFlagsNotThePanels) {
    // Several rows differ in one thing only. ShowLevelDescription leaves the key without effect
    // until the loading text is visible, and then the key resumes. FailedDueToTime puts a failure
    // panel up but keeps isGamePlay true, so the key still pauses.
    const std::vector<BackCase> cases = {
        {"driving", {"showGameplay"}, false, 0, Back::Pauses},
        {"paused", {"OnclickPause"}, false, 0, Back::Resumes},
        {"complete panel", {"OnclickComplete"}, false, 0, Back::Nothing},
        {"failed panel", {"OnClickFailed"}, false, 0, Back::Nothing},
        {"description", {"ShowLevelDescription"}, false, 0, Back::Nothing},
        {"description with cargo message", {"ShowLevelDescription"}, true, 0, Back::Resumes},
        {"complete with cargo message", {"OnclickComplete"}, true, 0, Back::Resumes},
        {"time-out panel after driving", {"showGameplay", "FailedDueToTime"}, false, 0, Back::Pauses},
        {"controls after driving", {"showGameplay", "OnClickControl"}, false, 0, Back::Pauses},
        {"after a revive", {"OnClickFailed", "Respawnplayer"}, false, 1.1, Back::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLevel(1);
        for (const char* op : c.ops) Call(op);
        Advance(c.secondsAfter);
        // Switched on after the operations and the wait, so that neither can hide the text again
        // before the key is pressed.
        if (c.loadingTextShown) Object("Canvas/LoadingText")->SetActive(true);
        PanelList before = ShownPanels();
        float scaleBefore = engine.time.timeScale;
        // An operation above may already hold the truck. Releasing it here means that isKinematic
        // after the key tells what the key did, not what came before.
        TruckBody()->SetKinematic(false);

        PressBack();
        switch (c.expected) {
            case Back::Pauses:
                // The key holds the truck and the audio at once but only schedules OnclickPause,
                // so the pending call is checked here and not the panel.
                EXPECT_TRUE(manager().IsInvoking("OnclickPause"));
                EXPECT_TRUE(TruckBody()->isKinematic);
                EXPECT_TRUE(engine.audio.paused);
                break;
            case Back::Resumes:
                EXPECT_EQ(ShownPanels(), PanelList{"GamePlayPanel"});
                EXPECT_TRUE(manager().isGamePlay);
                EXPECT_EQ(engine.time.timeScale, 1.0f);
                break;
            case Back::Nothing:
                EXPECT_FALSE(manager().IsInvoking("OnclickPause"));
                // Compared with the state taken just before the key, because each of these rows
                // leaves different panels and a different scale behind.
                EXPECT_EQ(ShownPanels(), before);
                EXPECT_EQ(engine.time.timeScale, scaleBefore);
                EXPECT_FALSE(TruckBody()->isKinematic);
                break;
        }
    }
}

// Pausing happens in stages: the truck and the audio stop with the click, the log line follows
// after about half a second and the panel after about one. Only the panel's step changes the time
// scale, so the earlier delays run at normal speed.
TEST_F(PanelFlowTest, PauseHoldsTheTruckAndShowsThePanelASecondLater) {
    PlayLevel(1);
    Click("Canvas/HUD/PauseButton");
    EXPECT_TRUE(TruckBody()->isKinematic);
    EXPECT_TRUE(engine.audio.paused);
    // The log line is bracketed between 0.4 s and 0.6 s after the click.
    Advance(0.4);
    EXPECT_FALSE(log.Contains("pauseAdd"));
    Advance(0.2);
    EXPECT_TRUE(log.Contains("pauseAdd"));  // a log line only: no ad on pause
    EXPECT_TRUE(calls.empty());
    // The waits now add up to 0.95 s, just short of the panel; the next one makes 1.05 s, just
    // past it.
    Advance(0.35);
    EXPECT_EQ(ShownPanels(), PanelList{"GamePlayPanel"});
    Advance(0.1);
    EXPECT_EQ(ShownPanels(), PanelList{"PausePanel"});
    EXPECT_EQ(engine.time.timeScale, 0.000001f);
    EXPECT_TRUE(manager().isPause);

    // Clicks still reach the panel while the game stands still.
    Click("Canvas/Pause/Resume");
    // No time passes between the click and these checks, so resuming has to act at once. At a
    // scale of 0.000001, a step delayed by one second of game time would need a million real
    // seconds.
    EXPECT_EQ(ShownPanels(), PanelList{"GamePlayPanel"});
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(TruckBody()->isKinematic);
    EXPECT_FALSE(engine.audio.paused);
}

TEST_F(PanelFlowTest, AudioResumesOnlyWithTheSoundSwitchedOn) {
    // A stored 1 means that the sound is off: resuming then brings the HUD back but leaves the
    // audio paused.
    prefs.SetInt("music", 1);
    PlayLevel(1);
    // Not the same operation as OnclickPause, which shows the panel at once. The 1.1 s wait lets
    // the delayed steps finish before the game is resumed.
    Call("OnClickPause");
    Advance(1.1);
    Call("OnClickResume");
    EXPECT_TRUE(engine.audio.paused);
    EXPECT_EQ(ShownPanels(), PanelList{"GamePlayPanel"});
}

TEST_F(PanelFlowTest, TwoBackKeysWithinASecondEndOnOnePausePanel) {
    PlayLevel(1);
    PressBack();
    Advance(0.3);
    PressBack();  // still flagged as driving: the pause steps are scheduled again
    Advance(2);
    EXPECT_EQ(ShownPanels(), PanelList{"PausePanel"});
    EXPECT_EQ(engine.time.timeScale, 0.000001f);
    // The first press logs about 0.5 s in and the second about 0.8 s in, both before the panel
    // arrives at about 1 s and slows game time. Hence two lines but one panel.
    EXPECT_EQ(LogCount("pauseAdd"), 2);
}

TEST_F(PanelFlowTest, ControlsPanelSlowsTheWorldAndOkReturnsToDriving) {
    PlayLevel(1);
    Call("OnClickControl");
    EXPECT_EQ(ShownPanels(), PanelList{"controlPanel"});
    EXPECT_EQ(engine.time.timeScale, 0.001f);

    // Both texts are switched on by hand, so that finding them hidden afterwards can only be the
    // work of OnClickOK.
    Object("Canvas/LoadingText")->SetActive(true);
    Object("Canvas/LoadingText1")->SetActive(true);
    Call("OnClickOK");
    EXPECT_FALSE(Shown("Canvas/LoadingText"));
    EXPECT_FALSE(Shown("Canvas/LoadingText1"));
    EXPECT_TRUE(Shown("Canvas/HUD"));
    EXPECT_TRUE(manager().isGamePlay);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

TEST_F(PanelFlowTest, RatePromptAtStartLeadsToTheStorePageOrBackToDriving) {
    // Level 3 opens with the rate panel in place of the HUD, whereas level 1, used by most tests
    // here, starts in driving.
    PlayLevel(3);
    EXPECT_TRUE(Shown("Canvas/RateUs"));
    EXPECT_FALSE(Shown("Canvas/HUD"));

    Call("OnClickRateUs");
    ASSERT_EQ(engine.system.OpenedUrls().size(), 1u);
    EXPECT_EQ(engine.system.OpenedUrls()[0], "https://store.example.com/store/apps/details?id=" +
                                                 SystemServices::UrlEncode("com.haulway.cargo truck"));
    // The expected address above is built with UrlEncode itself, so it would match even if the
    // encoding let the space through. These two checks do not depend on it.
    EXPECT_NE(engine.system.OpenedUrls()[0].find("id=com.haulway.cargo"), std::string::npos);
    EXPECT_EQ(engine.system.OpenedUrls()[0].find(' '), std::string::npos);
    EXPECT_TRUE(Shown("Canvas/RateUs"));  // the panel stays open

    Call("OnclickLatter");
    EXPECT_EQ(ShownPanels(), PanelList{"GamePlayPanel"});
    EXPECT_TRUE(manager().isGamePlay);
}

TEST_F(PanelFlowTest, RateUsWithoutAStoreAddressOpensNothing) {
    PlayLevel(3);
    // Emptied after the level has started, so the operation has to look the address up when it is
    // pressed. Two presses must open nothing and leave a single log line.
    engine.config = Settings();
    engine.system.applicationId.clear();
    Call("OnClickRateUs");
    Call("OnClickRateUs");
    EXPECT_TRUE(engine.system.OpenedUrls().empty());
    EXPECT_EQ(LogCount("no store page"), 1);
}

TEST_F(PanelFlowTest, OffersAndCrossPromotionReachTheirServices) {
    PlayLevel(1);
    Call("RewardForWatchVideo");
    Call("UnLockAllLevels");
    Call("UnlockAllTrucks");
    Call("OpenCrossPromo", {2});
    // The full list is compared, so order counts and an additional call fails. Two operations
    // reach a store method of a slightly different name, and the promotion's argument 2 is passed
    // on unchanged.
    EXPECT_EQ(calls, (std::vector<std::string>{"StoreManager.RewardForWatchVideo2", "StoreManager.UnLockAllLevels",
                                               "StoreManager.UnlockAllTruck", "AdsManager.OpenCrossPromoLink 2"}));
}

TEST_F(PanelFlowTest, WithoutStoreOrAdManagerTheOffersDoNothing) {
    withAds = false;
    withStore = false;
    PlayLevel(1);
    Call("RewardForWatchVideo");
    Call("UnLockAllLevels");
    Call("UnlockAllTrucks");
    Call("OpenCrossPromo", {1});
    // Finishing must not depend on the absent managers: the complete panel still has to be up
    // within 5.1 s.
    Call("showlevelComplete");
    Advance(5.1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Shown("Canvas/Complete"));
}

TEST_F(PanelFlowTest, BoughtTrucksDisableTheTruckOfferButton) {
    // A piece of JSON put into the scene's object list, which is why it ends in a comma.
    extraObjects = R"({"name": "TruckOffer", "tag": "alltrucks", "components": [{"type": "Button"}]},)";
    PlayLevel(1);
    Button* offer = engine.FindWithTag("alltrucks")->GetComponent<Button>();
    Frames(2);
    EXPECT_TRUE(offer->interactable());
    // Written while the level is running, so the button has to follow the save from frame to frame
    // and not just at the start.
    prefs.SetString("alltrucks", "true");
    Frames(1);
    EXPECT_FALSE(offer->interactable());
}

// The level's offers are not put up for what the save already holds, however it got there.
TEST_F(PanelFlowTest, HudOffersTheSaveHoldsAreNotOffered) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> flags;
        std::vector<std::pair<const char*, int>> ints;
        bool levelsOffered, winterOffered, trucksOffered;
    };
    // Each offer has its own condition. Reaching 14 in levels withdraws the winter offer alone.
    // The truck offer goes when PlayerLock1 to PlayerLock4 are all 1; with only the first two set
    // it stays, even though AllTruckButton is true.
    const Case cases[] = {
        {"fresh save", {}, {}, true, true, true},
        {"all levels bought", {{"AllLevels", "true"}, {"lockwinter", "FalsButton"}}, {}, false, false, true},
        {"both sets bought",
         {{"AllLevelsButton", "true"}, {"AllLevelsButton2", "true"}, {"lockwinter", "FalsButton"}},
         {{"levels", 14}, {"levels2", 30}},
         false,
         false,
         true},
        {"summer played", {}, {{"levels", 14}}, true, false, true},
        {"trucks bought singly",
         {},
         {{"PlayerLock1", 1}, {"PlayerLock2", 1}, {"PlayerLock3", 1}, {"PlayerLock4", 1}},
         true,
         true,
         false},
        {"one pair bought", {{"AllTruckButton", "true"}}, {{"PlayerLock1", 1}, {"PlayerLock2", 1}}, true, true, true},
    };
    extraObjects = R"({"name": "LevelsOffer", "tag": "AllLevels", "components": [{"type": "Button"}]},
                      {"name": "WinterOffer", "tag": "lockwinter", "components": [{"type": "Button"}]},
                      {"name": "TrucksOffer", "tag": "alltrucks", "components": [{"type": "Button"}]},)";
    for (const Case& c : cases) {
        // The whole store is replaced, not single keys. Otherwise the four truck locks of one row
        // would still be set in the next, which expects the truck offer to be there.
        prefs = MemoryPrefsStore();
        for (auto [key, value] : c.flags) prefs.SetString(key, value);
        for (auto [key, value] : c.ints) prefs.SetInt(key, value);
        PlayLevel(1);
        Frames(2);
        EXPECT_EQ(engine.Find("LevelsOffer") != nullptr, c.levelsOffered) << c.name;
        EXPECT_EQ(engine.Find("WinterOffer") != nullptr, c.winterOffered) << c.name;
        EXPECT_EQ(engine.Find("TrucksOffer") != nullptr, c.trucksOffered) << c.name;
    }
}

TEST_F(PanelFlowTest, UnsetPanelsAreReportedOnceAndSkipped) {
    PlayLevel(1);
    manager().PausePanel = nullptr;
    // Each round touches the unset panel twice, once to show it and once to hide it, so six
    // attempts must give one report.
    for (int round = 0; round < 3; ++round) {
        Call("OnclickPause");
        EXPECT_EQ(engine.time.timeScale, 0.000001f);  // the rest of the step still runs
        Call("showGameplay");
    }
    EXPECT_EQ(LogCount("Manager on GameManager: PausePanel is not set; it is neither shown nor hidden"), 1);
    // Counts the shorter text as well, so a second report with a different beginning would be
    // noticed.
    EXPECT_EQ(LogCount("PausePanel is not set"), 1);
}

}  // namespace
}  // namespace hw::test
