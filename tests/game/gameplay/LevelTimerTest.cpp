// The level's countdown: its limits, its display, the one time-out report, and pausing.
#include "FlowFixture.h"

namespace hw::test {
namespace {

class LevelTimerTest : public FlowFixture {
protected:
    // Looked up at each call because PlayLevel replaces the scene and the timer with it. The scene
    // must contain a Timer object, since the result is followed unchecked.
    LevelTimer& timer() { return *engine.Find("Timer")->GetComponent<LevelTimer>(); }
};

TEST_F(LevelTimerTest, EachLevelStartsWithItsLimit) {
    struct Case {
        int level;
        const char* shown;
    };
    // Levels outside 1 to 30 keep the scene's limit (90 s here).
    for (Case c : {Case{1, "3:20"}, Case{10, "8:0"}, Case{30, "6:40"}, Case{15, "8:20"}, Case{16, "5:0"},
                   Case{0, "1:30"}, Case{31, "1:30"}}) {
        SCOPED_TRACE(c.level);
        // Seconds are shown without a leading zero, so a limit of 480 s reads "8:0".
        PlayLevel(c.level, 1);
        EXPECT_EQ(TimeShown(), c.shown);
    }
}

TEST_F(LevelTimerTest, MinutesAreCutAndTheLeftoverSecondsRounded) {
    struct Case {
        float remaining;
        const char* shown;
    };
    // 119.7 s has one whole minute, and the 59.7 s left over round to 60, giving "1:60" with no
    // carry into the minutes. 60.4 s gives 1 and 0.4, hence "1:0".
    for (Case c : {Case{200, "3:20"}, Case{125.4f, "2:5"}, Case{119.7f, "1:60"}, Case{59.5f, "0:60"},
                   Case{60.4f, "1:0"}, Case{0.4f, "0:0"}, Case{0, "0:0"}}) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(LevelTimer::Format(c.remaining), c.shown);
    }
}

TEST_F(LevelTimerTest, TheCountdownFollowsGameTime) {
    PlayLevel(1);
    Advance(10);
    EXPECT_EQ(TimeShown(), "3:10");
    EXPECT_NEAR(timer().remainingtime, 190, 0.05);
}

TEST_F(LevelTimerTest, TimeOutIsReportedOnceAndStopsTheCountdown) {
    // Level 0 has no limit of its own, so this short one from the scene applies. It has to be set
    // before PlayLevel.
    sceneTimeLimit = 0.5f;
    PlayLevel(0);

    EXPECT_FALSE(Shown("Canvas/Loading"));
    while (timer().enabled() && engine.time.time < 10) Frames(1);
    // The bound of 10 in the loop merely keeps it from hanging; this line demands that the timer
    // stopped soon after its half second.
    EXPECT_LT(engine.time.time, 1.0);
    EXPECT_EQ(TimeShown(), "0:0");
    EXPECT_EQ(timer().remainingtime, 0.0f);
    EXPECT_TRUE(Shown("Canvas/Loading"));
    EXPECT_TRUE(engine.audio.paused);

    Advance(5.2);
    EXPECT_FALSE(timer().enabled());
    // One report: one ad request and the time-out panel.
    EXPECT_EQ(calls, std::vector<std::string>{"AdsManager.ShowVeltoVideoAd"});
    EXPECT_TRUE(Shown("Canvas/FailedTime"));
    EXPECT_EQ(TimeShown(), "0:0");
}

TEST_F(LevelTimerTest, PauseStopsTheClockAndResumeGoesOnFromThere) {
    PlayLevel(2);
    Advance(5);
    Call("OnclickPause");
    Frames(1);
    std::string shown = TimeShown();
    float left = timer().remainingtime;
    Frames(600);  // ten seconds behind the pause panel
    EXPECT_EQ(TimeShown(), shown);
    EXPECT_NEAR(timer().remainingtime, left, 0.01);
    Call("OnClickResume");
    Advance(3);
    EXPECT_NEAR(timer().remainingtime, left - 3, 0.05);
}

TEST_F(LevelTimerTest, AReviveDoesNotRestartTheClock) {
    PlayLevel(3);
    Advance(20);
    Call("OnClickFailed");
    Call("Respawnplayer");
    Advance(2);
    // Level 3 starts with 250 s; 20 s pass before the failure and 2 s after the revive.
    EXPECT_NEAR(timer().remainingtime, 250 - 22, 0.1);
}

}  // namespace
}  // namespace hw::test
