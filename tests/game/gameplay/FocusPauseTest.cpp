/*
 * Runs the FocusPause component inside a played level and checks which outside events pause it:
 * the window losing focus, the Pause key and a gamepad going away. The table tests start level 1
 * afresh for each row, bring the game into a state, trigger the event and then judge by the log
 * lines and the manager's state. The log count matters because a level that was paused beforehand
 * looks the same afterwards as one paused by the event. The engine lives on from row to row, so a
 * switch that a row leaves changed has to be put back before the next. Two further tests cover the
 * rumble request after a lost level and a menu scene with no level in it.
 */
#include "game/gameplay/FlowFixture.h"
#include "gameplay/FocusPause.h"

#include <functional>

namespace hw::test {
namespace {

class FocusPauseTest : public FlowFixture {
protected:
    void SetUp() override {
        // The text ends in a comma because it goes in front of further objects in a JSON list. It
        // is set before the base SetUp so that it is in place when that runs.
        extraObjects = R"({"name": "FocusPause", "components": [{"type": "FocusPause"}]},)";
        FlowFixture::SetUp();
    }
    // The window loses focus for a frame, then the game runs on long enough for a pause panel.
    void LoseFocus() {
        // The window stays unfocused when this returns. A test that wants a second loss of focus
        // has to set the flag back to true and run a frame in between.
        engine.system.windowFocused = false;
        engine.Frame(Frame);
        Advance(1.5);
    }
};

// Focus loss pauses only a level that is being driven, exactly as the pause button does.
TEST_F(FocusPauseTest, OnlyWhileDriving) {
    struct Case {
        const char* state;
        std::function<void()> enter;
        bool pauses;
        std::vector<std::string> panelsAfter;
    };
    std::vector<Case> cases{
        {"driving", [] {}, true, {"PausePanel"}},
        {"complete panel", [this] { Call("OnclickComplete"); }, false, {"levelCompletePanel"}},
        {"already paused",
         [this] {
             Call("OnClickPause");
             Advance(1.5);
         },
         false,
         {"PausePanel"}},
        {"controls panel", [this] { Call("OnClickControl"); }, false, {"controlPanel"}},
        {"cargo message",
         [this] { Object("Canvas/LoadingText")->SetActive(true); },
         false,
         {"GamePlayPanel", "LoadingText"}},
        {"setting off", [this] { engine.system.display.pauseOnFocusLoss = false; }, false, {"GamePlayPanel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The row before left the window unfocused, and the last row switches the setting off, so
        // both are put back before the level starts.
        engine.system.windowFocused = true;
        engine.system.display.pauseOnFocusLoss = true;
        PlayLevel(1);
        c.enter();
        Frames(1);
        // Cleared after the state is reached, so that the count below covers the loss of focus
        // alone.
        log.ClearCaptured();
        LoseFocus();
        EXPECT_EQ(LogCount("FocusPause: the window lost focus"), c.pauses ? 1 : 0);
        EXPECT_EQ(ShownPanels(), c.panelsAfter);
        if (c.pauses) {
            EXPECT_TRUE(manager().isPause);
            EXPECT_TRUE(TruckBody()->isKinematic) << "held as by the pause button";
            EXPECT_EQ(engine.time.timeScale, manager().ZeroTime);
        }
    }
}

TEST_F(FocusPauseTest, StayingAwayDoesNotPauseAgainAndComingBackDoesNotResume) {
    PlayLevel(1);
    LoseFocus();
    ASSERT_TRUE(manager().isPause);
    Advance(2);
    engine.system.windowFocused = true;
    // A few frames with the focus back, enough for a resume to show if the return of the window
    // caused one.
    Frames(3);
    EXPECT_TRUE(manager().isPause) << "the player resumes, not the window";
    Click("Canvas/Pause/Resume");
    ASSERT_TRUE(manager().isGamePlay);
    // Drops the line from the first loss, so the count of 1 below can come from the second loss
    // alone.
    log.ClearCaptured();
    LoseFocus();
    EXPECT_EQ(LogCount("FocusPause: the window lost focus"), 1) << "each loss of focus counts";
    EXPECT_TRUE(manager().isPause);
}

TEST_F(FocusPauseTest, ThePauseKeyPausesAndResumes) {
    PlayLevel(1);
    // Press and release enclose one frame, so the key is down for a single frame and counts as one
    // stroke.
    engine.input.PressKey("Pause");
    engine.Frame(Frame);
    engine.input.ReleaseKey("Pause");
    Advance(1.5);
    ASSERT_TRUE(manager().isPause);
    engine.input.PressKey("Pause");
    engine.Frame(Frame);
    engine.input.ReleaseKey("Pause");
    // Checked without further waiting: the resume takes effect in the frame of the key press.
    EXPECT_TRUE(manager().isGamePlay);
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"GamePlayPanel"});
}

// A gamepad that goes away mid-drive pauses the level, as losing focus does; anywhere else it
// changes nothing. (The device layer raises the flag for the frame the pad went away.)
TEST_F(FocusPauseTest, AGamepadDisconnectedWhileDrivingPauses) {
    struct Case {
        const char* state;
        std::function<void()> enter;
        bool pauses;
    };
    std::vector<Case> cases{
        {"driving", [] {}, true},
        {"complete panel", [this] { Call("OnclickComplete"); }, false},
        {"already paused",
         [this] {
             Call("OnClickPause");
             Advance(1.5);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // No flag needs resetting here, unlike in the focus table, because padDisconnected is
        // false again after one frame.
        PlayLevel(1);
        c.enter();
        Frames(1);
        log.ClearCaptured();
        engine.input.padDisconnected = true;
        engine.Frame(Frame);
        EXPECT_FALSE(engine.input.padDisconnected) << "one frame only";
        Advance(1.5);
        EXPECT_EQ(LogCount("FocusPause: a gamepad was disconnected"), c.pauses ? 1 : 0);
        if (c.pauses) EXPECT_TRUE(manager().isPause);
    }
}

// Losing the level is felt in the pad; a rumble request waits for the device layer.
TEST_F(FocusPauseTest, ALostLevelAsksThePadsToRumble) {
    PlayLevel(1);
    Frames(1);
    (void)engine.input.TakeRumble();
    Call("showLevelFailed");
    Input::RumbleRequest r = engine.input.TakeRumble();
    EXPECT_GT(r.strength, 0.0f);
    EXPECT_GT(r.seconds, 0.0f);
    EXPECT_EQ(engine.input.TakeRumble().strength, 0.0f) << "taken once";
}

TEST_F(FocusPauseTest, NothingHappensWithoutALevel) {
    // This menu carries the FocusPause component but no Manager, so there is nothing to pause.
    Write("menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "SelectLevel"}]},
                                        {"name": "FocusPause", "components": [{"type": "FocusPause"}]}]})");
    engine.scenes().LoadNow(1);
    Frames(1);
    engine.system.windowFocused = false;
    Frames(3);
    // The bare name is part of both the focus message and the gamepad message.
    EXPECT_EQ(LogCount("FocusPause"), 0);
}

}  // namespace
}  // namespace hw::test
