// Completion, failure, time-out and revive, and the ways out of a level.
#include <climits>

#include "FlowFixture.h"
#include "gameplay/TruckRespawn.h"
#include "platform/core/TypeRegistry.h"

namespace hw::test {
namespace {

// Stands in for the level's parking spots: counts the revives that ask it for a truck.
class RespawnProbe : public Component, public TruckRespawn {
public:
    int asked = 0;
    void RespawnTruck() override { ++asked; }
};

class OutcomeTest : public FlowFixture {
protected:
    // Parking spots in the level in play, as the world puts them there.
    RespawnProbe& AddSpots() {
        // Keeps the type from being registered twice when the helper is called again in the same
        // engine.
        if (!engine.types.Find<RespawnProbe>()) engine.types.Component<RespawnProbe>("RespawnProbe");
        auto probe = std::make_shared<RespawnProbe>();
        engine.CreateObject("Spots")->AddComponent(probe);
        // The Spots object keeps the probe alive, so the reference is good only until that object
        // goes, for instance when another scene loads.
        return *probe;
    }

    // -1 leaves the key absent.
    void Store(const char* key, int value) {
        // A negative value writes nothing and does not remove an older one, so the key has to be
        // deleted beforehand to be truly absent.
        if (value >= 0) prefs.SetInt(key, value);
    }
    // Gives -1 for an absent key, the same sign that Store takes, so a row can state both sides
    // alike.
    int Stored(const char* key) { return prefs.HasKey(key) ? prefs.GetInt(key, 0) : -1; }
};

// The menu creates "levels" and "levels2" when they are absent, so only the coins can be.
struct RewardCase {
    const char* name;
    // Mode 1 is summer, whose progress is in "levels"; mode 2 is winter, with "levels2".
    int level, mode, levels, levels2, cash;    // before (-1 absent)
    int levelsAfter, levels2After, cashAfter;  // after (-1 absent)
};

TEST_F(OutcomeTest, CompletionRaisesTheModesProgressAndPaysEveryTime) {
    // Progress only rises: level 7 over a stored 6 gives 7, while level 3 over 10 leaves 10.
    // Winter stores the full level number, so level 16 gives 16 in "levels2" and leaves "levels"
    // alone. Without a mode neither changes, yet the 500 coins are still paid. A balance at
    // INT_MAX stays there instead of overflowing.
    const std::vector<RewardCase> cases = {
        {"summer, a new best", 7, 1, 6, 0, 100, 7, 0, 600},
        {"summer, an old level again", 3, 1, 10, 0, 100, 10, 0, 600},
        {"summer, the same level again", 4, 1, 4, 0, 1000, 4, 0, 1500},
        {"winter, the first level", 16, 2, 5, 0, 100, 5, 16, 600},
        {"winter, an old level again", 17, 2, 14, 20, 0, 14, 20, 500},
        {"no mode stored", 5, -1, 2, 3, 100, 2, 3, 600},
        {"no coins stored yet", 2, 1, 0, 0, -1, 2, 0, 500},
        {"coins already at the top stay there", 3, 1, 10, 0, INT_MAX, 10, 0, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preferences outlast the level, so the results of the row before are removed first.
        for (const char* key : {"mode", "levels", "levels2", "TotalCash"}) prefs.DeleteKey(key);
        Store("mode", c.mode);
        Store("levels", c.levels);
        Store("levels2", c.levels2);
        Store("TotalCash", c.cash);
        PlayLevel(c.level);
        Call("showlevelComplete");
        // The coins are paid when the panel appears at five seconds, not at the moment of
        // completion, so the wait has to go past that.
        Advance(5.1);
        EXPECT_EQ(Stored("levels"), c.levelsAfter);
        EXPECT_EQ(Stored("levels2"), c.levels2After);
        EXPECT_EQ(Stored("TotalCash"), c.cashAfter);
    }
}

TEST_F(OutcomeTest, CompletionShowsTheOverlayThenThePanelFiveSecondsLater) {
    PlayLevel(4);
    engine.time.timeScale = 0.5f;  // completion keeps the scale it finds until the panel
    Call("showlevelComplete");
    EXPECT_TRUE(engine.audio.paused);
    EXPECT_TRUE(Shown("Canvas/Loading"));
    engine.time.timeScale = 1.0f;
    // The waits add up to 2.4, 2.6, 4.9 and 5.1 s, which puts one check just before and one just
    // after both the ad at 2.5 s and the panel at 5 s.
    Advance(2.4);
    EXPECT_TRUE(calls.empty());
    Advance(0.2);
    EXPECT_EQ(calls, std::vector<std::string>{"AdsManager.ShowKorvaInterstetial"});
    Advance(2.3);
    EXPECT_FALSE(Shown("Canvas/Complete"));
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 0);
    Advance(0.2);
    EXPECT_EQ(ShownPanels(), PanelList{"levelCompletePanel"});
    EXPECT_TRUE(engine.audio.paused);  // the complete panel stays silent
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 500);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(OutcomeTest, TheCompletePanelCountsOneRatePromptCheckASecondLater) {
    PlayLevel(4);
    RateUS_Popup* popup = RateUS_Popup::instance.Get();
    ASSERT_NE(popup, nullptr);
    Call("showlevelComplete");
    Advance(5.1);
    // The second runs from the panel at 5 s: at 5.1 s the check is still to come, at 6.1 s it has
    // been made.
    EXPECT_EQ(popup->rateUScount, 0);
    Advance(1.0);
    EXPECT_EQ(popup->rateUScount, 1);
}

TEST_F(OutcomeTest, NoRatePromptCheckWhenThePanelIsGoneOrThereIsNoPopup) {
    PlayLevel(4);
    RateUS_Popup* popup = RateUS_Popup::instance.Get();
    // This call brings up the panel at once, without the overlay and the five seconds before it.
    Call("OnclickComplete");
    Call("showGameplay");  // the complete panel closed within the second
    Advance(1.5);
    EXPECT_EQ(popup->rateUScount, 0);

    // Has to be set before PlayLevel, which loads the scene anew. The popup pointer above belongs
    // to the old scene and is not used again.
    withRatePopup = false;
    PlayLevel(4);
    Call("OnclickComplete");
    Advance(1.5);  // nothing to check with; nothing breaks
    EXPECT_TRUE(Shown("Canvas/Complete"));
}

struct NextCase {
    int level;
    bool toMenu;
};

TEST_F(OutcomeTest, NextGoesOnOrBackToLevelSelectionAfterTheLastOfASet) {
    // 15 ends the summer set and 30 the winter set, so both lead to the menu; 7 goes on to 8 and
    // 16 to 17.
    for (NextCase c : {NextCase{7, false}, NextCase{15, true}, NextCase{30, true}, NextCase{16, false}}) {
        SCOPED_TRACE(c.level);
        // Row 15 stores this key and it outlasts the scene, while a row that goes on to the next
        // level expects it to be absent.
        prefs.DeleteKey("isLevelSelection");
        PlayLevel(c.level);
        Manager* finished = Manager::instance.Get();
        Call("OnclickComplete");
        Click("Canvas/Complete/Next");
        // The ad goes out before the scene changes.
        EXPECT_EQ(calls, std::vector<std::string>{"AdsManager.ShowKorvaInterstetial"});
        // The click only asks for the new scene. The old one stays active until frames have run.
        ASSERT_EQ(engine.scenes().ActiveScene()->name, "GamePlay");
        Frames(3);
        if (c.toMenu) {
            EXPECT_EQ(engine.scenes().ActiveScene()->buildIndex, 1);
            EXPECT_EQ(prefs.GetInt("isLevelSelection", 0), 1);
        } else {
            EXPECT_EQ(engine.scenes().ActiveScene()->buildIndex, 2);
            EXPECT_EQ(SelectLevel::Current(), c.level + 1);
            EXPECT_FALSE(prefs.HasKey("isLevelSelection"));
            ASSERT_NE(Manager::instance.Get(), nullptr);
            EXPECT_NE(Manager::instance.Get(), finished);  // a fresh scene
        }
    }
}

TEST_F(OutcomeTest, RestartReplaysTheSameLevelAtFullSpeed) {
    PlayLevel(9);
    Call("OnClickPause");
    Advance(1.1);
    Manager* before = Manager::instance.Get();
    Click("Canvas/Pause/Restart");
    // Checked before a frame has run, so the click itself must bring back the speed and the sound
    // that the pause had stopped.
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"AdsManager.ShowKorvaInterstetial"});
    EXPECT_FALSE(engine.audio.paused);
    Frames(2);
    EXPECT_NE(Manager::instance.Get(), before);
    EXPECT_EQ(engine.scenes().ActiveScene()->buildIndex, 2);
    EXPECT_EQ(SelectLevel::Current(), 9);
}

TEST_F(OutcomeTest, HomeShowsTheOverlayAndLoadsTheMenuFourSecondsLater) {
    PlayLevel(2);
    Call("OnClickPause");
    Advance(1.1);
    Click("Canvas/Pause/Home");
    EXPECT_TRUE(Shown("Canvas/Loading"));
    EXPECT_FALSE(Shown("Canvas/Pause"));
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    // 3.9 s and then 4.1 s lie on either side of the four-second mark. The extra frame lets the
    // requested scene take over.
    Advance(3.9);
    EXPECT_EQ(engine.scenes().ActiveScene()->buildIndex, 2);
    Advance(0.2);
    Frames(1);
    EXPECT_EQ(engine.scenes().ActiveScene()->buildIndex, 1);
}

TEST_F(OutcomeTest, FailureShowsTheOverlayAnAdAndThenTheFailedPanel) {
    PlayLevel(5);
    Call("showLevelFailed");
    EXPECT_TRUE(Shown("Canvas/Loading"));
    EXPECT_TRUE(engine.audio.paused);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(TruckBody()->isKinematic);  // the world goes on under the overlay
    // As on completion, the checks stand on either side of the ad at 2.5 s and the panel at 5 s.
    Advance(2.4);
    EXPECT_TRUE(calls.empty());
    Advance(0.2);
    EXPECT_EQ(calls, std::vector<std::string>{"AdsManager.ShowVeltoVideoAd"});
    Advance(2.3);
    EXPECT_FALSE(Shown("Canvas/Failed"));
    Advance(0.2);
    EXPECT_EQ(ShownPanels(), PanelList{"levelFailedPanel"});
    EXPECT_FALSE(manager().isGamePlay);
}

TEST_F(OutcomeTest, TimeOutShowsItsOwnPanelOverWhatWasThere) {
    PlayLevel(5);
    Call("LevelFailedOnTimeEnd");
    EXPECT_TRUE(Shown("Canvas/Loading"));
    EXPECT_TRUE(engine.audio.paused);
    Advance(5.1);
    // Unlike the failed panel, this one leaves the HUD showing beneath it, and isGamePlay stays
    // true.
    EXPECT_EQ(ShownPanels(), (PanelList{"GamePlayPanel", "levelFailedPanelForTimeEnd"}));
    EXPECT_TRUE(manager().isGamePlay);
    EXPECT_EQ(calls, std::vector<std::string>{"AdsManager.ShowVeltoVideoAd"});
}

struct HeldBackCase {
    const char* report;
    const char* message;
};

TEST_F(OutcomeTest, FailureWhileACargoMessageShowsOnlyGivesTheOverlay) {
    // Both failure reports, each with the three cargo messages in turn.
    const std::vector<HeldBackCase> cases = {
        {"showLevelFailed", "Canvas/LoadingText"},       {"showLevelFailed", "Canvas/LoadingText1"},
        {"showLevelFailed", "Canvas/Unloading"},         {"LevelFailedOnTimeEnd", "Canvas/LoadingText"},
        {"LevelFailedOnTimeEnd", "Canvas/LoadingText1"}, {"LevelFailedOnTimeEnd", "Canvas/Unloading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.report) + " with " + c.message);
        PlayLevel(6);
        Object(c.message)->SetActive(true);
        Call(c.report);
        Advance(2.6);
        EXPECT_EQ(calls, std::vector<std::string>{"AdsManager.ShowVeltoVideoAd"});
        // Makes 5.1 s in total, by which time a failed panel would have appeared.
        Advance(2.5);
        EXPECT_FALSE(Shown("Canvas/Loading"));
        EXPECT_FALSE(Shown("Canvas/Failed"));
        EXPECT_FALSE(Shown("Canvas/FailedTime"));
        EXPECT_TRUE(Shown(c.message));
        EXPECT_TRUE(engine.audio.paused);  // until a later step resumes it
    }
}

TEST_F(OutcomeTest, ReviveReturnsToTheHudAndHoldsTheButtonBackForFiveSeconds) {
    PlayLevel(9);
    // Added after PlayLevel, because loading a scene would discard an object created earlier.
    RespawnProbe& spots = AddSpots();
    Call("OnclickPause");  // any scale: the revive runs at full speed
    Call("showLevelFailed");
    Call("OnClickFailed");
    // An almost stopped clock, as behind a panel. The click has to restore it, or the one-second
    // wait for the HUD would hardly move on.
    engine.time.timeScale = 0.000001f;
    // Drops the calls made so far, so the ad found below belongs to the revive.
    calls.clear();

    Click("Canvas/Failed/Revive");
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_EQ(spots.asked, 1);  // the parking spots place the new truck
    EXPECT_FALSE(engine.audio.paused);
    EXPECT_FALSE(ReviveButton()->interactable());

    Advance(0.9);
    EXPECT_TRUE(Shown("Canvas/Failed"));
    Advance(0.2);
    EXPECT_EQ(ShownPanels(), PanelList{"GamePlayPanel"});
    EXPECT_FALSE(manager().isGamePlay);  // the HUD is back, the flag is not
    EXPECT_EQ(calls, std::vector<std::string>{"AdsManager.ShowVeltoVideoAd"});

    // A second failure within the five seconds: the button is still held back.
    Call("OnClickFailed");
    // The button is not interactable, so this click asks for no truck and the count stays at 1.
    Click("Canvas/Failed/Revive");
    EXPECT_EQ(spots.asked, 1);
    // 1.1 + 3.6 = 4.7 s since the first click, then 5.1 s after the next wait. The hold counts
    // from that first click; neither the second failure nor the click in between prolongs it.
    Advance(3.6);
    EXPECT_FALSE(ReviveButton()->interactable());
    Advance(0.4);
    EXPECT_TRUE(ReviveButton()->interactable());
    Click("Canvas/Failed/Revive");
    EXPECT_EQ(spots.asked, 2);
}

TEST_F(OutcomeTest, ReviveReturnsToTheHudEvenWhenNoTruckCanBePlaced) {
    PlayLevel(9);  // no parking spot and no truck template in this scene
    Call("OnClickFailed");
    Call("Respawnplayer");
    // The missing spot is logged once and does not stop the revive, which goes on to the HUD and
    // the sound as usual.
    EXPECT_EQ(LogCount("the level has no parking spot (SpotPoint) to place a fresh truck"), 1);
    Advance(1.1);
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"GamePlayPanel"});
    EXPECT_FALSE(engine.audio.paused);
}

TEST_F(OutcomeTest, ReviveKeepsTheSoundOffWhenSwitchedOff) {
    // A stored 1 means that the sound is switched off.
    prefs.SetInt("music", 1);
    PlayLevel(9);
    Call("showLevelFailed");
    Advance(5.1);
    Click("Canvas/Failed/Revive");
    // With the sound switched on, the same click ends the pause that the failure put on the audio;
    // here it has to stay.
    EXPECT_TRUE(engine.audio.paused);
}

}  // namespace
}  // namespace hw::test
