/*
 * Drives the simulated fallback network with a listener that turns each callback into a line of
 * text, then compares the lines with the expected ones. Time moves only through Frames, which
 * ticks the network in steps of 1/60 s, so a latency in seconds becomes a frame count. Load, Show
 * and Initialize leave their answers for a later Tick, which delivers them on the calling thread.
 * Outcomes come from the behaviour settings, or in scripted mode from Resolve for loads and Finish
 * for shows.
 */
#include "platform/ads/SimulatedFallbackAdNetwork.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace hw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays all three listener roles, as the game's ad manager does, and writes down what it hears.
class RecordingListener : public FallbackInitListener, public FallbackLoadListener, public FallbackShowListener {
public:
    void OnInitializationComplete() override { Add("initComplete"); }
    // Only this line carries the message text. The load and show failures below leave it out, so
    // their wording can change without touching the tests.
    void OnInitializationFailed(FallbackInitError error, const std::string& message) override {
        Add("initFailed:" + std::string(FallbackInitErrorName(error)) + ":" + message);
    }
    void OnAdLoaded(const std::string& placementId) override { Add("loaded:" + placementId); }
    void OnAdFailedToLoad(const std::string& placementId, FallbackLoadError error, const std::string&) override {
        Add("failed:" + placementId + ":" + std::string(FallbackLoadErrorName(error)));
        // The failure is written down before the hook runs, so whatever a reload leads to is
        // listed after the failure that caused it.
        if (onFailed) onFailed(placementId);
    }
    void OnShowFailure(const std::string& placementId, FallbackShowError error, const std::string&) override {
        Add("showFailed:" + placementId + ":" + std::string(FallbackShowErrorName(error)));
    }
    void OnShowStart(const std::string& placementId) override { Add("start:" + placementId); }
    void OnShowClick(const std::string& placementId) override { Add("click:" + placementId); }
    void OnShowComplete(const std::string& placementId, ShowCompletion state) override {
        Add("complete:" + placementId + ":" + std::string(ShowCompletionName(state)));
    }

    std::vector<std::string> lines;
    bool insideCall = false;  // the test sets it around its own calls to the network
    bool heardInsideCall = false;
    bool heardOffMainThread = false;
    std::function<void(const std::string&)> onFailed;

private:
    void Add(std::string line) {
        // Both flags stay true once set, so a single callback at the wrong moment or on the wrong
        // thread still shows when the test ends.
        heardInsideCall = heardInsideCall || insideCall;
        heardOffMainThread = heardOffMainThread || std::this_thread::get_id() != mainThread;
        lines.push_back(std::move(line));
    }
    // Taken when the listener is built, so a listener has to be made on the thread that ticks the
    // network.
    std::thread::id mainThread = std::this_thread::get_id();
};

// A fallback network stepped in whole frames of the headless game's fixed 1/60 s.
struct FallbackHarness {
    explicit FallbackHarness(FallbackAdBehaviour behaviour = {}) : network(std::move(behaviour)) {}

    void Frames(int count) {
        for (int i = 0; i < count; ++i) network.Tick(1.0 / 60.0);
    }
    // Initialises, loads a placement and waits for it, then forgets what was heard.
    void Ready(const std::string& placement) {
        network.Initialize("game-1", true, &listener);
        network.Load(placement, &listener);
        // 30 frames are 0.5 s. The load was asked for before initialisation had finished, and the
        // network still answers it within this time.
        Frames(30);
        // A failed ASSERT leaves only this helper; the calling test carries on, with the lines not
        // cleared.
        ASSERT_TRUE(network.HasLoadedAd(placement));
        listener.lines.clear();
    }

    // Declared before the network and therefore destroyed after it, so the pointers the network
    // holds stay good for its whole life.
    RecordingListener listener;
    SimulatedFallbackAdNetwork network;
};

// With no latency an answer is due at the very next tick, which lets a test count single frames.
FallbackAdBehaviour Instant() {
    FallbackAdBehaviour b;
    b.initLatency = 0;
    b.placementDefaults.latency = 0;
    return b;
}

FallbackAdBehaviour Scripted() {
    FallbackAdBehaviour b;
    b.scripted = true;
    return b;
}

TEST(FallbackNetwork, ListenersHearBackFromTickOnTheMainThreadNeverInsideTheCall) {
    FallbackHarness h(Instant());
    h.listener.insideCall = true;
    h.network.Initialize("game-1", true, &h.listener);
    h.network.Load("video", &h.listener);
    h.listener.insideCall = false;
    // Even with zero latency the calls only queue their answers, and the network does not count as
    // initialised until a tick has passed.
    EXPECT_THAT(h.listener.lines, IsEmpty());
    EXPECT_FALSE(h.network.IsInitialized());

    h.Frames(1);
    // Both answers fall due in the same tick, and the initialisation, asked for first, is heard
    // first.
    EXPECT_THAT(h.listener.lines, ElementsAre("initComplete", "loaded:video"));
    EXPECT_TRUE(h.network.IsInitialized());

    h.listener.insideCall = true;
    h.network.Show("video", &h.listener);
    h.listener.insideCall = false;
    h.Frames(1);
    EXPECT_THAT(h.listener.lines, ElementsAre("initComplete", "loaded:video", "start:video"));
    EXPECT_FALSE(h.listener.heardInsideCall);
    EXPECT_FALSE(h.listener.heardOffMainThread);
}

TEST(FallbackNetwork, EachPlacementLoadsAsItsBehaviourSays) {
    FallbackAdBehaviour b;
    b.placementDefaults.latency = 1;
    FallbackPlacementBehaviour noFill;
    noFill.fill = false;
    FallbackPlacementBehaviour timeout;
    timeout.fill = false;
    timeout.error = FallbackLoadError::Timeout;
    timeout.latency = 0.25;
    // An entry here brings its own latency and does not take the 1 s from placementDefaults. That
    // is why rewardedVideo answers before video although it was asked for after it.
    b.placements = {{"rewardedVideo", noFill}, {"slow", timeout}};
    FallbackHarness h(b);
    h.network.Initialize("game-1", false, nullptr);
    for (const char* p : {"video", "rewardedVideo", "slow"}) h.network.Load(p, &h.listener);

    // 15 frames are 0.25 s, exactly the latency of "slow". The 45 that follow bring the total to
    // 60 frames, the 1 s that "video" needs.
    h.Frames(15);
    EXPECT_THAT(h.listener.lines, ElementsAre("failed:slow:TIMEOUT"));
    h.Frames(45);
    EXPECT_THAT(h.listener.lines, ElementsAre("failed:slow:TIMEOUT", "failed:rewardedVideo:NO_FILL", "loaded:video"));
    EXPECT_TRUE(h.network.HasLoadedAd("video"));
    EXPECT_FALSE(h.network.HasLoadedAd("rewardedVideo"));
}

TEST(FallbackNetwork, AReloadAskedForInsideAFailureIsAnsweredAtALaterTick) {
    FallbackAdBehaviour b = Instant();
    b.placementDefaults.fill = false;
    FallbackHarness h(b);
    h.network.Initialize("game-1", false, nullptr);
    // Each failure asks for the same placement again from inside the callback. Were that answered
    // in the same tick, with zero latency the chain would never end.
    h.listener.onFailed = [&](const std::string& p) { h.network.Load(p, &h.listener); };
    h.network.Load("video", &h.listener);
    for (int frame = 1; frame <= 3; ++frame) {
        h.Frames(1);
        EXPECT_EQ(h.listener.lines.size(), static_cast<std::size_t>(frame));
        // After frame 1 there is one failure but two loads: the first one and the reload made
        // inside its failure. After frame 3 it is three and four.
        EXPECT_EQ(h.network.Loads().size(), static_cast<std::size_t>(frame + 1));
    }
}

TEST(FallbackNetwork, LoadsFailWhenTheNetworkWasNeverStartedOrFailedToStart) {
    struct Case {
        const char* name;
        bool initialize;
        std::optional<FallbackInitError> initError;
        std::string gameId;
        std::vector<std::string> heard;
    };
    // In each case the load is still answered, with a failure, and does not stay pending. Where
    // initialisation was tried, its own failure is heard first. An empty game id fails without
    // initError being set.
    const Case cases[] = {
        {"never initialised", false, std::nullopt, "game-1", {"failed:video:INITIALIZE_FAILED"}},
        {"initialisation fails",
         true,
         FallbackInitError::AdBlockerDetected,
         "game-1",
         {"initFailed:AD_BLOCKER_DETECTED:An ad blocker is in the way", "failed:video:INITIALIZE_FAILED"}},
        {"empty game id",
         true,
         std::nullopt,
         "",
         {"initFailed:INVALID_ARGUMENT:Invalid game id", "failed:video:INITIALIZE_FAILED"}},
    };
    for (const Case& c : cases) {
        FallbackAdBehaviour b = Instant();
        b.initError = c.initError;
        FallbackHarness h(b);
        if (c.initialize) h.network.Initialize(c.gameId, false, &h.listener);
        h.network.Load("video", &h.listener);
        h.Frames(1);
        EXPECT_EQ(h.listener.lines, c.heard) << c.name;
        EXPECT_FALSE(h.network.IsInitialized()) << c.name;
    }
}

TEST(FallbackNetwork, InitialisingTwiceIsRecordedAndBothListenersHear) {
    FallbackHarness h;
    RecordingListener other;
    h.network.Initialize("game-1", true, &h.listener);
    // A call without a listener is accepted and recorded like the others; it just has nobody to
    // tell.
    h.network.Initialize("game-1", true, nullptr);
    h.network.Initialize("game-1", true, &other);
    h.Frames(30);
    // One line per listener: each hears the answer to its own call and not those to the other two.
    EXPECT_THAT(h.listener.lines, ElementsAre("initComplete"));
    EXPECT_THAT(other.lines, ElementsAre("initComplete"));
    ASSERT_EQ(h.network.Initializations().size(), 3u);
    EXPECT_TRUE(h.network.Initializations()[0].withListener);
    EXPECT_FALSE(h.network.Initializations()[1].withListener);
    EXPECT_EQ(h.network.Initializations()[2].gameId, "game-1");
    EXPECT_TRUE(h.network.Initializations()[2].testMode);
}

TEST(FallbackNetwork, AShownPlacementCoversTheGameUntilItsTimeIsUp) {
    for (ShowCompletion ends : {ShowCompletion::Completed, ShowCompletion::Skipped}) {
        FallbackAdBehaviour b;
        b.placementDefaults.showSeconds = 3;
        b.placementDefaults.ends = ends;
        b.placementDefaults.rewardText = "200 cash";
        FallbackHarness h(b);
        h.Ready("rewardedVideo");
        h.network.Show("rewardedVideo", &h.listener);
        EXPECT_TRUE(h.network.IsShowingFullScreen());
        EXPECT_FALSE(h.network.HasLoadedAd("rewardedVideo"));  // used up by the show
        // 60 frames use 1 of the 3 seconds, so the card must show 2 left.
        h.Frames(60);
        auto card = h.network.ShowingCard();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->network, "Velto");
        EXPECT_EQ(card->unitId, "rewardedVideo");
        EXPECT_EQ(card->rewardText, "200 cash");
        EXPECT_NEAR(card->secondsRemaining, 2.0, 1e-6);

        // 60 + 119 = 179 frames, one short of the 180 that make 3 s; the next frame ends the show.
        h.Frames(119);
        EXPECT_TRUE(h.network.IsShowingFullScreen());
        h.Frames(1);
        EXPECT_FALSE(h.network.IsShowingFullScreen());
        EXPECT_FALSE(h.network.ShowingCard());
        EXPECT_THAT(h.listener.lines, ElementsAre("start:rewardedVideo",
                                                  "complete:rewardedVideo:" + std::string(ShowCompletionName(ends))));
    }
}

TEST(FallbackNetwork, ClosingTheCardEarlySkipsAndClicksReachTheListener) {
    FallbackHarness h;
    h.Ready("video");
    EXPECT_FALSE(h.network.Click());
    h.network.Show("video", &h.listener);
    h.Frames(60);
    EXPECT_TRUE(h.network.Click());
    // Close ends the show inside the call, so the game is uncovered before the next frame, while
    // the listener hears of it only at the tick. Closing before the time is up counts as skipped.
    h.network.Close();
    EXPECT_FALSE(h.network.IsShowingFullScreen());
    h.Frames(1);
    EXPECT_THAT(h.listener.lines, ElementsAre("start:video", "click:video", "complete:video:SKIPPED"));
}

TEST(FallbackNetwork, ShowsThatCannotHappenReportWhyAndDoNotCoverTheGame) {
    struct Case {
        const char* name;
        std::function<void(FallbackHarness&)> arrange;
        std::string placement;
        std::string heard;
    };
    // Having called Initialize is enough to get past NOT_INITIALIZED: in the "not loaded" case no
    // frame has passed when Show is called, yet the reason is NOT_READY. The empty placement is
    // refused for its name, and its line has nothing between the two colons.
    const Case cases[] = {
        {"not initialised", [](FallbackHarness&) {}, "video", "showFailed:video:NOT_INITIALIZED"},
        {"not loaded", [](FallbackHarness& h) { h.network.Initialize("game-1", false, nullptr); }, "video",
         "showFailed:video:NOT_READY"},
        {"already used by a show",
         [](FallbackHarness& h) {
             h.Ready("video");
             // The null listener keeps this first show out of the recorded lines, so only the
             // second show's failure is compared.
             h.network.Show("video", nullptr);
             h.network.Finish(ShowCompletion::Completed);
         },
         "video", "showFailed:video:NOT_READY"},
        {"empty placement", [](FallbackHarness& h) { h.network.Initialize("game-1", false, nullptr); }, "",
         "showFailed::INVALID_ARGUMENT"},
        {"placement set to fail",
         [](FallbackHarness& h) {
             FallbackAdBehaviour b = h.network.Behaviour();
             b.placementDefaults.showError = FallbackShowError::VideoPlayerError;
             // The changed behaviour applies to a network already in use. showError leaves loading
             // alone, so Ready still succeeds and only the show fails.
             h.network.SetBehaviour(b);
             h.Ready("video");
         },
         "video", "showFailed:video:VIDEO_PLAYER_ERROR"},
    };
    for (const Case& c : cases) {
        FallbackHarness h;
        c.arrange(h);
        h.listener.lines.clear();
        h.network.Show(c.placement, &h.listener);
        // Checked before any frame runs: a refused show does not cover the game even for a moment,
        // and only the reason waits for the tick.
        EXPECT_FALSE(h.network.IsShowingFullScreen()) << c.name;
        h.Frames(1);
        EXPECT_THAT(h.listener.lines, ElementsAre(c.heard)) << c.name;
    }
}

TEST(FallbackNetwork, ASecondShowWhileOneIsUpFailsAsAlreadyShowing) {
    FallbackHarness h;
    h.network.Initialize("game-1", false, nullptr);
    h.network.Load("video", &h.listener);
    h.network.Load("rewardedVideo", &h.listener);
    h.Frames(30);
    h.listener.lines.clear();
    h.network.Show("video", &h.listener);
    h.network.Show("rewardedVideo", &h.listener);
    h.Frames(1);
    EXPECT_THAT(h.listener.lines, ElementsAre("start:video", "showFailed:rewardedVideo:ALREADY_SHOWING"));
    EXPECT_TRUE(h.network.HasLoadedAd("rewardedVideo"));  // a failed show keeps the loaded ad
}

TEST(FallbackNetwork, AListenerThatIsGoneHearsNothing) {
    FallbackHarness h;
    h.network.Initialize("game-1", false, nullptr);
    auto gone = std::make_unique<RecordingListener>();
    h.network.Initialize("game-1", false, gone.get());
    h.network.Load("video", gone.get());
    // Destroyed while the answers to its Initialize and Load are still to come. The load itself
    // goes on, so the placement ends up loaded with nobody told.
    gone.reset();
    h.Frames(30);  // under the address sanitizer a call through the old pointer would fail here
    EXPECT_TRUE(h.network.HasLoadedAd("video"));

    // A copy is a listener of its own: if it shared the original's lifetime, the network
    // would still call the original after it is gone.
    auto copied = std::make_unique<RecordingListener>();
    RecordingListener copy(*copied);
    h.network.Show("video", copied.get());
    // The show is still up when its listener goes, so the start and completion due at the next
    // tick have nowhere to go, and the copy must not receive them instead.
    copied.reset();
    h.network.Finish(ShowCompletion::Completed);
    h.Frames(1);
    EXPECT_THAT(copy.lines, IsEmpty());
}

TEST(FallbackNetwork, ConsentMetadataIsRecordedInOrder) {
    FallbackHarness h;
    // Accepted before Initialize. The values are kept as the text given, not turned into booleans.
    h.network.SetMetaData("gdpr", "consent", "false");
    h.network.SetMetaData("privacy", "consent", "true");
    EXPECT_THAT(h.network.MetaData(), ElementsAre(RecordedMetaData{"gdpr", "consent", "false"},
                                                  RecordedMetaData{"privacy", "consent", "true"}));
}

TEST(FallbackNetwork, LoadsAndShowsAreRecordedWithTheirTime) {
    FallbackHarness h;
    h.Ready("video");
    h.network.Show("video", &h.listener);
    ASSERT_EQ(h.network.Loads().size(), 1u);
    EXPECT_EQ(h.network.Loads()[0].placementId, "video");
    ASSERT_EQ(h.network.Shows().size(), 1u);
    // Ready ran 30 frames, so the network's clock stands at 0.5 s when Show is called. The small
    // tolerance is for adding up thirty steps of 1/60.
    EXPECT_NEAR(h.network.Shows()[0].time, 0.5, 1e-9);
}

// --- scripted ----------------------------------------------------------------------------

TEST(FallbackNetworkScripted, LoadsWaitForResolveAndShowsForFinish) {
    FallbackHarness h(Scripted());
    h.network.Initialize("game-1", false, &h.listener);
    h.network.Load("video", &h.listener);
    h.network.Load("rewardedVideo", &h.listener);
    h.Frames(600);
    // After 10 s initialisation has completed by itself: scripted mode holds back loads and shows,
    // not the start of the network.
    EXPECT_THAT(h.listener.lines, ElementsAre("initComplete"));
    EXPECT_EQ(h.network.WaitingLoads("video"), 1u);

    // Callbacks follow the order of the Resolve calls, not of the loads: "video" was loaded first
    // but is resolved and heard second.
    h.network.Resolve("rewardedVideo", FallbackLoadError::NoFill);
    h.network.Resolve("video", std::nullopt);
    // A resolved load stops waiting at once, although its callback comes only with the next tick.
    EXPECT_EQ(h.network.WaitingLoads("video"), 0u);
    h.Frames(1);
    EXPECT_THAT(h.listener.lines, ElementsAre("initComplete", "failed:rewardedVideo:NO_FILL", "loaded:video"));

    h.listener.lines.clear();
    h.network.Show("video", &h.listener);
    h.Frames(3600);
    EXPECT_TRUE(h.network.IsShowingFullScreen());
    // Finish returns true only when there was a show to end. The second call finds none and adds
    // no line.
    EXPECT_TRUE(h.network.Finish(ShowCompletion::Unknown));
    EXPECT_FALSE(h.network.Finish(ShowCompletion::Completed));
    h.Frames(1);
    EXPECT_THAT(h.listener.lines, ElementsAre("start:video", "complete:video:UNKNOWN"));
}

TEST(FallbackNetworkScripted, AnOutcomeGivenBeforeTheLoadIsUsedByTheNextLoadOfThatPlacement) {
    for (bool scripted : {true, false}) {
        FallbackAdBehaviour b;
        b.scripted = scripted;
        FallbackHarness h(b);
        h.network.Initialize("game-1", false, nullptr);
        // No load of this placement is waiting, so the outcome is kept for the next one.
        h.network.Resolve("rewardedVideo", FallbackLoadError::InternalError);
        h.network.Load("video", &h.listener);  // another placement: the script is not for it
        // In scripted mode this load would wait forever without an outcome; in automatic mode the
        // default behaviour fills it.
        if (scripted) h.network.Resolve("video", std::nullopt);
        h.network.Load("rewardedVideo", &h.listener);
        h.Frames(30);
        EXPECT_THAT(h.listener.lines, ElementsAre("loaded:video", "failed:rewardedVideo:INTERNAL_ERROR"))
            << (scripted ? "scripted" : "automatic");
    }
}

}  // namespace
}  // namespace hw
