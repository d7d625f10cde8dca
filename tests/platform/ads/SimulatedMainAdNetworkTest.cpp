/*
 * Tests the simulated main ad network, which delivers its callbacks on a thread of its own. Tick
 * hands that thread whatever has fallen due and WaitIdle waits until it has run; the harness's
 * Frames does both, so the recorder can be read right after it. Loads end as the settings of their
 * format say or as Resolve decides, and shows end when their time is up or through Finish or
 * Close. A show covers or uncovers the game inside the call, but its events wait for the next
 * tick.
 */
#include "platform/ads/SimulatedMainAdNetwork.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/ads/MainAdTestSupport.h"
#include "platform/ads/MainThreadExecutor.h"

namespace hw {
namespace {

using test::EventRecorder;
using test::MainNetworkHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr AdFormat AllFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                                   AdFormat::RewardedInterstitial, AdFormat::AppOpen};

// Time alone decides nothing here: loads wait for Resolve, and a shown ad waits for Finish or
// Close even after its seconds have run out.
MainAdBehaviour Scripted() {
    MainAdBehaviour b;
    b.scripted = true;
    return b;
}

// Brings a full-screen ad of `format` to loaded in the harness.
void LoadFullScreen(MainNetworkHarness& h, AdFormat format) {
    h.LoadAny(format);
    h.Frames(30);
    ASSERT_NE(h.Ad(), nullptr);
    ASSERT_TRUE(h.Ad()->IsLoaded());
    // Drops the load's own events, so a test that goes on to show the ad lists only what the show
    // causes.
    h.rec.Clear();
}

// --- threading ---------------------------------------------------------------------------

TEST(MainNetworkThreading, EveryCallbackArrivesOnOneThreadThatIsNotTheGames) {
    MainNetworkHarness h;
    h.network.Initialize([&](const InitializationStatus&) { h.rec.Add("init"); });
    h.network.OpenAdInspector([&](std::optional<AdError>) { h.rec.Add("inspector"); });
    // These three handles stay in scope until the frames have run, because an ad dropped before
    // its answer hears nothing.
    auto banner = h.network.CreateBanner("unit", AdSize::Smart(), AdPosition::Bottom);
    auto interstitial = h.network.CreateInterstitial("unit");
    auto rewarded = h.network.CreateRewarded("unit");
    Watch(*banner, h.rec, "banner");
    Watch(*interstitial, h.rec, "interstitial");
    Watch(*rewarded, h.rec, "rewarded");
    banner->Load({});
    interstitial->Load({});
    rewarded->Load({});
    auto onLoaded = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
        // The ad is used without a check because the default behaviour fills every format; a
        // failed load would pass a null ad here.
        h.rec.Add(std::string(AdFormatName(ad->Format())));
    };
    h.network.LoadAppOpen("unit", ScreenOrientation::LandscapeLeft, {}, onLoaded);
    h.network.LoadRewardedInterstitial("unit", {}, onLoaded);
    h.Frames(60);

    // Compared without order, since the thread is what matters here. The banner reports an
    // impression just by loading, while the full-screen ads would need a show for theirs.
    EXPECT_THAT(h.rec.Lines(), ::testing::UnorderedElementsAre("init", "inspector", "banner:loaded",
                                                               "banner:impression", "interstitial:loaded",
                                                               "rewarded:loaded", "appOpen", "rewardedInterstitial"));
    auto threads = h.rec.Threads();
    // One id means all callbacks shared a thread, and the next check says it is not the one that
    // ticks.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(MainNetworkThreading, NothingArrivesBeforeTheNextTickEvenWithNoLatency) {
    MainAdBehaviour b;
    for (auto& f : b.formats) f.latency = 0;
    b.initLatency = 0;
    MainNetworkHarness h(b);
    h.network.Initialize([&](const InitializationStatus&) { h.rec.Add("init"); });
    h.LoadAny(AdFormat::Interstitial);
    // No Tick came before this wait, so an empty list means nothing was handed over, not that the
    // network thread was slow.
    h.network.WaitIdle();
    EXPECT_THAT(h.rec.Lines(), IsEmpty());

    h.Frames(1);
    // Both fall due in the same tick and keep the order in which they were asked for.
    EXPECT_THAT(h.rec.Lines(), ElementsAre("init", "ad:loaded"));
}

TEST(MainNetworkThreading, CallbacksNeverOverlapEachOther) {
    MainAdBehaviour b;
    for (auto& f : b.formats) f.latency = 0;
    MainNetworkHarness h(b);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::shared_ptr<FullScreenAd>> ads;
    for (int i = 0; i < 200; ++i) {
        auto ad = h.network.CreateInterstitial("unit");
        ad->Loaded.Add([&] {
            int now = ++inside;
            int seen = most;
            // Raises most to now without a lock. A failed exchange reloads seen with the current
            // value, so the loop ends once most is at least now.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // Gives other threads a chance to run while inside is still raised, so that an
            // overlap, if there were one, would be likely to show.
            std::this_thread::yield();
            --inside;
        });
        ad->Load({});
        // Keeps each ad alive; one dropped at the end of its loop pass would never report loaded.
        ads.push_back(ad);
    }
    h.Frames(2);
    // Exactly 1 proves two things: at least one callback ran, and no two ran at once.
    EXPECT_EQ(most, 1);
}

TEST(MainNetworkThreading, GameThreadAndNetworkThreadShareAdsSafely) {
    // The game's side as it should be written: callbacks record and post; the main thread
    // releases ads while the network thread may be delivering to them. Run under the
    // thread sanitizer this proves the handles are safe to share.
    MainAdBehaviour b;
    for (auto& f : b.formats) f.latency = 0;
    SimulatedMainAdNetwork network(b);
    MainThreadExecutor executor;
    constexpr int Count = 300;
    std::vector<std::shared_ptr<FullScreenAd>> ads;
    std::vector<int> loadedTimes(Count, 0);  // written only by executor tasks on this thread
    for (int i = 0; i < Count; ++i) {
        auto ad = network.CreateRewarded("unit");
        // The handler runs on the network thread and only posts; the count goes up in Drain, on
        // this thread.
        ad->Loaded.Add([&executor, &loadedTimes, i] { executor.Post([&loadedTimes, i] { ++loadedTimes[i]; }); });
        ad->Load({});
        ads.push_back(ad);
    }
    network.Tick(1.0 / 60.0);  // hand everything over, and do not wait
    // The ads fall into thirds by i % 3: 0 is destroyed here, 1 is dropped below, and 2 is left
    // alone.
    for (int i = 0; i < Count; i += 3) ads[i]->Destroy();
    for (int i = 1; i < Count; i += 3) {
        (void)ads[i]->IsLoaded();
        ads[i].reset();  // dropped while its answer may be running
    }
    executor.Drain();
    // The first drain takes whatever has been posted by then. After this wait all handlers have
    // finished, so the last drain finds the rest of their tasks.
    network.WaitIdle();
    executor.Drain();

    for (int i = 0; i < Count; ++i) {
        // Only the untouched third has a certain result, one answer each. The others race with the
        // network thread and may have been answered once or not at all, but not twice.
        if (i % 3 == 2) {
            EXPECT_EQ(loadedTimes[i], 1) << "ad " << i;
            EXPECT_TRUE(ads[i]->IsLoaded());
        } else {
            EXPECT_LE(loadedTimes[i], 1) << "ad " << i;
        }
        if (i % 3 == 0) {
            EXPECT_FALSE(ads[i]->IsLoaded()) << "released ad " << i;
        }
    }
}

TEST(MainNetworkThreading, DestroyingTheNetworkWithAnswersInFlightIsSafe) {
    // Declared outside the block, so a callback that runs while the network is being destroyed
    // still has somewhere to write.
    EventRecorder rec;
    MainAdBehaviour b;
    for (auto& f : b.formats) f.latency = 0;
    std::shared_ptr<FullScreenAd> kept;
    {
        SimulatedMainAdNetwork network(b);
        network.Initialize([&](const InitializationStatus&) { rec.Add("init"); });
        for (int i = 0; i < 50; ++i) {
            network.LoadAppOpen("unit", ScreenOrientation::LandscapeLeft, {},
                                [&](std::shared_ptr<FullScreenAd>, std::optional<AdError>) { rec.Add("open"); });
        }
        kept = network.CreateInterstitial("unit");
        kept->Load({});
        network.Tick(1.0 / 60.0);  // handed over, maybe not yet run
    }
    // Read once the destructor has returned. At most 51 lines are possible, 1 for init and 50 for
    // the app open loads; answers not yet run may be lost, so fewer is fine too.
    std::size_t seen = rec.Lines().size();
    EXPECT_LE(seen, 51u);
    // The ad outlives its network; using it does nothing.
    kept->Load({});
    kept->Show();
    kept->Destroy();
    // An unchanged count shows that no callback ran after the network was gone.
    EXPECT_EQ(rec.Lines().size(), seen);
}

// --- loads -------------------------------------------------------------------------------

struct LoadCase {
    AdFormat format;
    bool fill;
    // Plays no part when fill is true; the filling rows below pass NoFill just to have a value.
    AdErrorCode error;
    std::string expected;
};

class MainNetworkLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(MainNetworkLoad, AnswersAsTheFormatsBehaviourSays) {
    const LoadCase& c = GetParam();
    MainAdBehaviour b;
    b.For(c.format).fill = c.fill;
    b.For(c.format).error = c.error;
    MainNetworkHarness h(b);
    h.LoadAny(c.format);
    h.Frames(30);
    // Makes sure front() has something to return. Only the first line is compared, because a
    // filled banner adds its impression after "loaded".
    ASSERT_FALSE(h.rec.Lines().empty());
    EXPECT_EQ(h.rec.Lines().front(), c.expected);
    // A banner goes up as soon as it loads, so being on screen stands for loaded. For app open and
    // rewarded interstitial a failed load leaves h.Ad() null, as the harness keeps an ad only on
    // success.
    bool loaded = c.format == AdFormat::Banner ? h.banner->IsOnScreen() : (h.Ad() && h.Ad()->IsLoaded());
    EXPECT_EQ(loaded, c.fill);
}

// Each failing row uses a different error, so together they also fix the numbers: 0 internal, 1
// invalid request, 2 network, 3 no fill and 4 timeout.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, MainNetworkLoad,
    ::testing::Values(LoadCase{AdFormat::Banner, true, AdErrorCode::NoFill, "ad:loaded"},
                      LoadCase{AdFormat::Banner, false, AdErrorCode::NoFill, "ad:failedToLoad:3"},
                      LoadCase{AdFormat::Interstitial, true, AdErrorCode::NoFill, "ad:loaded"},
                      LoadCase{AdFormat::Interstitial, false, AdErrorCode::NetworkError, "ad:failedToLoad:2"},
                      LoadCase{AdFormat::Rewarded, true, AdErrorCode::NoFill, "ad:loaded"},
                      LoadCase{AdFormat::Rewarded, false, AdErrorCode::Timeout, "ad:failedToLoad:4"},
                      LoadCase{AdFormat::RewardedInterstitial, true, AdErrorCode::NoFill, "ad:loaded"},
                      LoadCase{AdFormat::RewardedInterstitial, false, AdErrorCode::Internal, "ad:failedToLoad:0"},
                      LoadCase{AdFormat::AppOpen, true, AdErrorCode::NoFill, "ad:loaded"},
                      LoadCase{AdFormat::AppOpen, false, AdErrorCode::InvalidRequest, "ad:failedToLoad:1"}));

TEST(MainNetworkLoadTiming, AnswerComesOnTheFrameItsLatencyRunsOut) {
    struct Case {
        double latency;
        int frame;
    };
    // Latency times 60, rounded up, gives the frame: 0.5 s is frame 30, while 0.51 s is 30.6 and
    // so has to wait for frame 31. Zero still needs the first frame.
    for (Case c : {Case{0, 1}, Case{0.5, 30}, Case{1.0, 60}, Case{0.51, 31}}) {
        MainAdBehaviour b;
        b.For(AdFormat::Interstitial).latency = c.latency;
        MainNetworkHarness h(b);
        h.LoadAny(AdFormat::Interstitial);
        h.Frames(c.frame - 1);
        EXPECT_THAT(h.rec.Lines(), IsEmpty()) << "latency " << c.latency;
        h.Frames(1);
        EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:loaded")) << "latency " << c.latency;
    }
}

TEST(MainNetworkLoad, ErrorsCarryCodeAndMessageInTheirTextForm) {
    MainAdBehaviour b;
    b.For(AdFormat::AppOpen).fill = false;
    MainNetworkHarness h(b);
    std::optional<AdError> got;
    h.network.LoadAppOpen("unit", ScreenOrientation::LandscapeLeft, {},
                          [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                              EXPECT_EQ(ad, nullptr);
                              // Written on the network thread. Reading it below is fine because
                              // Frames returns only after the callback has run.
                              got = error;
                          });
    h.Frames(30);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->code, AdErrorCode::NoFill);
    EXPECT_EQ(got->ToString(), "Code: 3, Message: No fill: no ad is available for this request.");
}

TEST(MainNetworkLoad, AnEmptyUnitIdFailsAsAnInvalidRequestEvenWhenScripted) {
    // A scripted load would normally wait for Resolve. An empty unit id is refused without one,
    // and on the first frame.
    MainNetworkHarness h(Scripted());
    h.LoadAny(AdFormat::Interstitial, "");
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:failedToLoad:1"));
}

// --- release before the answer -----------------------------------------------------------

TEST(MainNetworkRelease, AnAdReleasedOrDroppedBeforeItsAnswerHearsNothing) {
    enum class Release { Destroy, Drop };
    // App open and rewarded interstitial are left out because their ad is handed over only with
    // the answer, so there is nothing to release before it.
    for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        for (Release how : {Release::Destroy, Release::Drop}) {
            MainNetworkHarness h;
            h.LoadAny(format);
            // 10 frames are a sixth of a second, short of the default latency, so the load is
            // still under way when the ad is released.
            h.Frames(10);
            if (how == Release::Destroy) {
                if (h.banner) h.banner->Destroy();
                if (h.ad) h.ad->Destroy();
            } else {
                h.banner.reset();
                h.ad.reset();
            }
            // Long enough for the answer to have fallen due, so silence means it was discarded and
            // not merely late.
            h.Frames(60);
            EXPECT_THAT(h.rec.Lines(), IsEmpty())
                << AdFormatName(format) << (how == Release::Destroy ? " destroyed" : " dropped");
            EXPECT_THAT(h.network.Simulation().BannersOnScreen(), IsEmpty());
        }
    }
}

TEST(MainNetworkRelease, ReleasingTwiceDoesNothingMore) {
    MainNetworkHarness h;
    h.LoadAny(AdFormat::Banner);
    h.Frames(30);
    ASSERT_TRUE(h.banner->IsOnScreen());
    h.banner->Destroy();
    // The state is checked with no frame in between, because Destroy takes the banner off the
    // screen inside the call.
    h.banner->Destroy();
    EXPECT_TRUE(h.banner->IsDestroyed());
    EXPECT_FALSE(h.banner->IsOnScreen());
    EXPECT_THAT(h.network.Simulation().BannersOnScreen(), IsEmpty());
}

TEST(MainNetworkRelease, AHandlerThatReleasesItsAdStopsTheRestOfThatDelivery) {
    MainAdBehaviour b;
    b.For(AdFormat::Banner).paidValue = 1500;
    MainNetworkHarness h(b);
    // Made by hand because LoadAny would subscribe the recorder first, and here the destroying
    // handler has to run before it.
    h.banner = h.network.CreateBanner("unit", AdSize::FullBanner(), AdPosition::BottomLeft);
    h.banner->Loaded.Add([&] { h.banner->Destroy(); });
    Watch(*h.banner, h.rec, "ad");
    h.banner->Load({});
    h.Frames(30);
    // The recorder was subscribed after the handler that destroys the banner and still hears
    // "loaded": handlers of the event being delivered all run, and only the events after it are
    // dropped.
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:loaded"));  // no impression, no paid event
}

// --- full-screen shows -------------------------------------------------------------------

struct ShowCase {
    AdFormat format;
    AdShowEnd ends;
    std::vector<std::string> events;
};

class MainNetworkShow : public ::testing::TestWithParam<ShowCase> {};

TEST_P(MainNetworkShow, EventsFollowInOrderAndTheRewardOnlyWhenWatched) {
    const ShowCase& c = GetParam();
    MainAdBehaviour b;
    b.For(c.format).ends = c.ends;
    // Set so that a paid event is part of the sequence; with the default settings the shows in
    // this file report none.
    b.For(c.format).paidValue = 1500;
    b.For(c.format).showSeconds = 2;
    MainNetworkHarness h(b);
    LoadFullScreen(h, c.format);

    h.Ad()->Show();
    // Show uses up the loaded ad and covers the game at once, before any frame has run.
    EXPECT_FALSE(h.Ad()->IsLoaded());
    EXPECT_TRUE(h.network.IsShowingFullScreen());
    // 2 s are 120 frames, so after 119 the ad is still up and the next frame closes it.
    h.Frames(119);
    EXPECT_TRUE(h.network.IsShowingFullScreen());
    h.Frames(1);
    EXPECT_FALSE(h.network.IsShowingFullScreen());
    EXPECT_EQ(h.rec.Lines(), c.events);
}

// Also the list for a rewarded ad that was skipped, since a skip differs only in the missing
// reward line.
const std::vector<std::string> Watched{"ad:opened", "ad:impression", "ad:paid:USD:1500", "ad:closed"};
const std::vector<std::string> Rewarded{"ad:opened", "ad:impression", "ad:paid:USD:1500", "ad:reward:coins:10",
                                        "ad:closed"};

INSTANTIATE_TEST_SUITE_P(EveryFullScreenFormat, MainNetworkShow,
                         ::testing::Values(ShowCase{AdFormat::Interstitial, AdShowEnd::Completed, Watched},
                                           ShowCase{AdFormat::AppOpen, AdShowEnd::Completed, Watched},
                                           ShowCase{AdFormat::Rewarded, AdShowEnd::Completed, Rewarded},
                                           ShowCase{AdFormat::Rewarded, AdShowEnd::Skipped, Watched},
                                           ShowCase{AdFormat::RewardedInterstitial, AdShowEnd::Completed, Rewarded},
                                           ShowCase{AdFormat::RewardedInterstitial, AdShowEnd::Skipped, Watched}));

TEST(MainNetworkShowing, RewardCallbackGivenToShowHearsTheReward) {
    MainAdBehaviour b;
    b.For(AdFormat::RewardedInterstitial).rewardType = "gems";
    // A fraction, because the recorder's text form cuts the amount to a whole number and would
    // print 2; only the Reward itself shows that 2.5 came through.
    b.For(AdFormat::RewardedInterstitial).rewardAmount = 2.5;
    MainNetworkHarness h(b);
    LoadFullScreen(h, AdFormat::RewardedInterstitial);
    std::optional<Reward> got;
    // The callback goes to this one show and gets the reward without any handler being added to
    // EarnedReward.
    h.Ad()->Show([&](const Reward& r) { got = r; });
    h.Frames(300);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->type, "gems");
    EXPECT_DOUBLE_EQ(got->amount, 2.5);
}

TEST(MainNetworkShowing, ShowsThatCannotHappenFailToShowAndDoNotCoverTheGame) {
    MainAdBehaviour b;
    b.For(AdFormat::Interstitial).showError = AdErrorCode::NetworkError;
    MainNetworkHarness h(b);

    auto notLoaded = h.network.CreateRewarded("unit");
    Watch(*notLoaded, h.rec, "early");
    // This failure arrives during the frames LoadFullScreen runs and is cleared with the rest, so
    // no "early" line is expected below. The next test checks its code.
    notLoaded->Show();
    LoadFullScreen(h, AdFormat::Interstitial);  // clears what came so far
    h.Ad()->Show();
    EXPECT_FALSE(h.network.IsShowingFullScreen());
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:failedToShow:2"));
    EXPECT_FALSE(h.Ad()->IsLoaded());  // a show takes the loaded ad, even one that fails
}

TEST(MainNetworkShowing, AShowWithoutALoadedAdFailsAsNotReady) {
    MainNetworkHarness h;
    h.ad = h.network.CreateRewarded("unit");
    Watch(*h.ad, h.rec, "ad");
    h.ad->Show();
    h.Frames(1);
    // 5 is the code for showing an ad that has not been loaded.
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:failedToShow:5"));
}

TEST(MainNetworkShowing, ASecondAdCannotShowOverTheFirst) {
    MainNetworkHarness h;
    auto first = h.network.CreateInterstitial("unit");
    auto second = h.network.CreateRewarded("unit");
    Watch(*first, h.rec, "first");
    Watch(*second, h.rec, "second");
    first->Load({});
    second->Load({});
    h.Frames(30);
    h.rec.Clear();
    first->Show();
    // The first ad already covers the game although no frame has run since its Show, so this one
    // is refused with code 6. Events arrive in the order of the two calls.
    second->Show();
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("first:opened", "first:impression", "second:failedToShow:6"));
}

TEST(MainNetworkShowing, AnAdOnScreenFinishesEvenAfterTheGameDropsIt) {
    // The game moves its rewarded slot on to a fresh ad while the old one is on screen;
    // the old one must still deliver its reward.
    MainAdBehaviour b = Scripted();
    MainNetworkHarness h(b);
    h.LoadAny(AdFormat::Rewarded);
    h.network.Simulation().Resolve(AdFormat::Rewarded, LoadOutcome::Fill());
    h.Frames(1);
    h.rec.Clear();
    h.ad->Show();
    // The new ad is not watched, so every line below comes from the old one, which has to stay
    // alive without the game's reference.
    h.ad = h.network.CreateRewarded("unit");  // the only reference to the shown ad is gone
    h.Frames(1);
    // Finish returning true proves that dropping the handle did not end the show.
    ASSERT_TRUE(h.network.Simulation().Finish(AdShowEnd::Completed));
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:opened", "ad:impression", "ad:reward:coins:10", "ad:closed"));
}

TEST(MainNetworkShowing, AnAdReleasedOnScreenStillCoversTheGameButReportsNothing) {
    MainNetworkHarness h;
    LoadFullScreen(h, AdFormat::Interstitial);
    h.Ad()->Show();
    // Unlike a destroyed banner, which leaves the screen at once, a full-screen ad runs to its
    // end; releasing it only silences its events.
    h.Ad()->Destroy();
    h.Frames(60);
    EXPECT_TRUE(h.network.IsShowingFullScreen());
    h.Frames(300);
    EXPECT_FALSE(h.network.IsShowingFullScreen());
    EXPECT_THAT(h.rec.Lines(), IsEmpty());
}

TEST(MainNetworkShowing, TheCardCountsDownAndClosingEarlySkips) {
    MainAdBehaviour b;
    b.For(AdFormat::Rewarded).showSeconds = 5;
    MainNetworkHarness h(b);
    LoadFullScreen(h, AdFormat::Rewarded);
    EXPECT_FALSE(h.network.ShowingCard());
    h.Ad()->Show();
    h.Frames(60);

    auto card = h.network.ShowingCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->network, "Korva");
    EXPECT_EQ(card->kind, "rewarded");
    EXPECT_EQ(card->unitId, "unit-1");
    EXPECT_EQ(card->rewardText, "10 coins");
    // 60 frames are 1 of the 5 seconds. The tolerance covers the rounding of summed frame steps.
    EXPECT_NEAR(card->secondsRemaining, 4.0, 1e-6);

    // Closed with 4 s still to go, so the ad counts as skipped: it reports closed, but no reward.
    h.network.Close();
    EXPECT_FALSE(h.network.IsShowingFullScreen());
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:opened", "ad:impression", "ad:closed"));
}

TEST(MainNetworkShowing, ClosingAfterTheCountdownCompletes) {
    MainAdBehaviour b = Scripted();
    b.For(AdFormat::Rewarded).showSeconds = 1;
    MainNetworkHarness h(b);
    h.LoadAny(AdFormat::Rewarded);
    h.network.Simulation().Resolve(AdFormat::Rewarded, LoadOutcome::Fill());
    h.Frames(1);
    h.ad->Show();
    h.Frames(120);
    ASSERT_TRUE(h.network.IsShowingFullScreen());  // scripted: waits for an end
    // The countdown reached 0 after 60 of the 120 frames and stays there instead of going
    // negative.
    EXPECT_DOUBLE_EQ(h.network.ShowingCard()->secondsRemaining, 0);
    // With the countdown over, Close counts as completed, so the reward comes although the ad was
    // closed by hand.
    h.network.Close();
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ::testing::Contains("ad:reward:coins:10"));
}

TEST(MainNetworkShowing, AnInterstitialCardHasNoRewardAndClicksReachTheAd) {
    MainNetworkHarness h;
    LoadFullScreen(h, AdFormat::Interstitial);
    // Loaded is not enough to be clicked: with no ad showing there is nothing to hit, and the call
    // returns false.
    EXPECT_FALSE(h.network.Simulation().Click());
    h.Ad()->Show();
    EXPECT_EQ(h.network.ShowingCard()->rewardText, "");
    EXPECT_TRUE(h.network.Simulation().Click());
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:opened", "ad:impression", "ad:clicked"));
}

// --- banners -----------------------------------------------------------------------------

TEST(MainNetworkBanner, ALoadedBannerIsOnScreenUntilHiddenOrReleased) {
    MainNetworkHarness h;
    auto first = h.network.CreateBanner("unit-a", AdSize::Smart(), AdPosition::Top);
    auto second = h.network.CreateBanner("unit-b", AdSize::FullBanner(), AdPosition::BottomLeft);
    first->Load({});
    second->Load({});
    // Load alone puts nothing on screen; the banners appear with their answers.
    EXPECT_THAT(h.network.Simulation().BannersOnScreen(), IsEmpty());
    h.Frames(30);

    auto onScreen = h.network.Simulation().BannersOnScreen();
    ASSERT_EQ(onScreen.size(), 2u);
    // The banners are listed in the order they were created and loaded, so the second is at index
    // 1.
    EXPECT_EQ(onScreen[1].unitId, "unit-b");
    EXPECT_EQ(onScreen[1].size, AdSize::FullBanner());
    EXPECT_EQ(onScreen[1].position, AdPosition::BottomLeft);

    // A list kept from frame to frame and refilled in place says the same as a fresh one,
    // with nothing left over from a banner that went.
    std::vector<BannerState> kept;
    auto keptMatches = [&](const char* when) {
        // Refills the same vector each time. Once the first banner is hidden, slot 0 has to change
        // from the first banner's data to the second's.
        h.network.Simulation().BannersOnScreen(kept);
        auto fresh = h.network.Simulation().BannersOnScreen();
        // Returns from the lambda on a mismatch, so the loop below cannot index past the shorter
        // list.
        ASSERT_EQ(kept.size(), fresh.size()) << when;
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(kept[i].id, fresh[i].id) << when;
            EXPECT_EQ(kept[i].unitId, fresh[i].unitId) << when;
            EXPECT_EQ(kept[i].position, fresh[i].position) << when;
        }
    };
    keptMatches("both up");

    first->Hide();
    EXPECT_EQ(h.network.Simulation().BannersOnScreen().size(), 1u);
    keptMatches("the first hidden");
    // Hiding keeps the banner loaded, so Show brings it back with no new Load and no frame in
    // between.
    first->Show();
    second->Destroy();
    onScreen = h.network.Simulation().BannersOnScreen();
    ASSERT_EQ(onScreen.size(), 1u);
    EXPECT_EQ(onScreen[0].id, first->Id());
    keptMatches("the second gone");
}

TEST(MainNetworkBanner, TappingABannerOpensAndClosesItsPage) {
    MainNetworkHarness h;
    h.LoadAny(AdFormat::Banner);
    EXPECT_FALSE(h.network.Simulation().ClickBanner(h.banner->Id()));  // not on screen yet
    h.Frames(30);
    h.rec.Clear();
    EXPECT_TRUE(h.network.Simulation().ClickBanner(h.banner->Id()));
    h.Frames(1);
    // One tap gives all three events in a single tick. Opened and closed refer to the tapped page
    // here; a banner going up reports only loaded and impression.
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:clicked", "ad:opened", "ad:closed"));
}

// --- scripted outcomes -------------------------------------------------------------------

TEST(MainNetworkScripted, LoadsWaitUntilResolvedThenAnswerAtTheNextTick) {
    MainNetworkHarness h(Scripted());
    h.LoadAny(AdFormat::Interstitial);
    // 10 s, far beyond the default latency, so the load is waiting for Resolve and not for time.
    h.Frames(600);
    EXPECT_THAT(h.rec.Lines(), IsEmpty());
    EXPECT_EQ(h.network.Simulation().WaitingLoads(AdFormat::Interstitial), 1u);
    EXPECT_EQ(h.network.Simulation().WaitingLoads(AdFormat::Rewarded), 0u);

    h.network.Simulation().Resolve(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NetworkError));
    h.network.WaitIdle();
    EXPECT_THAT(h.rec.Lines(), IsEmpty());  // never from inside Resolve
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:failedToLoad:2"));
    EXPECT_EQ(h.network.Simulation().WaitingLoads(AdFormat::Interstitial), 0u);
}

TEST(MainNetworkScripted, ResolveDecidesTheOldestWaitingLoadOfItsFormatOnly) {
    MainNetworkHarness h(Scripted());
    auto a = h.network.CreateInterstitial("unit");
    auto b = h.network.CreateInterstitial("unit");
    auto r = h.network.CreateRewarded("unit");
    Watch(*a, h.rec, "a");
    Watch(*b, h.rec, "b");
    Watch(*r, h.rec, "r");
    a->Load({});
    r->Load({});
    b->Load({});
    // The loads were made in the order a, r, b. This goes to a, the oldest interstitial, and
    // leaves r alone because its format differs.
    h.network.Simulation().Resolve(AdFormat::Interstitial, LoadOutcome::Fill());
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("a:loaded"));
    // With a answered, b is now the oldest waiting interstitial.
    h.network.Simulation().Resolve(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    h.network.Simulation().Resolve(AdFormat::Rewarded, LoadOutcome::Fill());
    h.Frames(1);
    EXPECT_THAT(h.rec.Lines(), ElementsAre("a:loaded", "b:failedToLoad:3", "r:loaded"));
}

TEST(MainNetworkScripted, AnOutcomeGivenBeforeTheLoadIsUsedByTheNextLoadInEitherMode) {
    for (bool scripted : {true, false}) {
        MainAdBehaviour b;
        b.scripted = scripted;
        MainNetworkHarness h(b);
        // No app open load is waiting yet, so the outcome is kept for the next one.
        h.network.Simulation().Resolve(AdFormat::AppOpen, LoadOutcome::Fail(AdErrorCode::Timeout));
        h.LoadAny(AdFormat::AppOpen);
        // In scripted mode an outcome known beforehand is answered at the next tick; in automatic
        // mode the format's latency still has to pass.
        h.Frames(scripted ? 1 : 30);
        EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:failedToLoad:4")) << (scripted ? "scripted" : "automatic");
        h.rec.Clear();
        h.LoadAny(AdFormat::AppOpen);  // the script is used up: back to waiting, or to settings
        if (scripted) h.network.Simulation().Resolve(AdFormat::AppOpen, LoadOutcome::Fill());
        h.Frames(30);
        EXPECT_THAT(h.rec.Lines(), ElementsAre("ad:loaded"));
    }
}

TEST(MainNetworkScripted, AShownAdWaitsForFinish) {
    for (AdShowEnd end : {AdShowEnd::Completed, AdShowEnd::Skipped}) {
        MainNetworkHarness h(Scripted());
        // Nothing is showing yet, so there is nothing to end.
        EXPECT_FALSE(h.network.Simulation().Finish(end));
        h.LoadAny(AdFormat::Rewarded);
        h.network.Simulation().Resolve(AdFormat::Rewarded, LoadOutcome::Fill());
        h.Frames(1);
        h.rec.Clear();
        h.ad->Show();
        // A minute of frames without an end, so only Finish can close this ad.
        h.Frames(3600);
        EXPECT_TRUE(h.network.IsShowingFullScreen());
        EXPECT_TRUE(h.network.Simulation().Finish(end));
        EXPECT_FALSE(h.network.IsShowingFullScreen());
        h.Frames(1);
        auto lines = h.rec.Lines();
        // Counted rather than merely looked for, so a reward paid twice would fail as well.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "ad:reward:coins:10"), end == AdShowEnd::Completed ? 1 : 0);
        EXPECT_EQ(lines.back(), "ad:closed");
    }
}

// --- initialisation, inspector and records -----------------------------------------------

TEST(MainNetworkInit, CompletesAfterItsLatencyOrNeverWhenSetSo) {
    for (bool completes : {true, false}) {
        MainAdBehaviour b;
        b.initLatency = 1;
        b.initCompletes = completes;
        MainNetworkHarness h(b);
        h.network.Initialize([&](const InitializationStatus& s) { h.rec.Add(s.ready ? "ready" : "not ready"); });
        // One frame short of the 60 that make up the 1 s latency.
        h.Frames(59);
        EXPECT_THAT(h.rec.Lines(), IsEmpty());
        // Ten more seconds, so that for the case that never completes the empty list is not just a
        // matter of waiting too briefly.
        h.Frames(600);
        EXPECT_EQ(h.rec.Lines(), completes ? std::vector<std::string>{"ready"} : std::vector<std::string>{});
        // The call is counted even when its answer never comes.
        EXPECT_EQ(h.network.Simulation().InitializeCalls(), 1);
    }
}

TEST(MainNetworkInspector, ClosesWithOrWithoutAnError) {
    for (std::optional<AdErrorCode> error : {std::optional<AdErrorCode>{}, std::optional(AdErrorCode::Internal)}) {
        MainAdBehaviour b;
        b.inspectorError = error;
        MainNetworkHarness h(b);
        // The outer optional tells whether the callback came, the inner one whether it brought an
        // error. A clean close sets the outer and leaves the inner empty.
        std::optional<std::optional<AdError>> got;
        h.network.OpenAdInspector([&](std::optional<AdError> e) { got = e; });
        h.Frames(60);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->has_value(), error.has_value());
        if (error) {
            EXPECT_EQ((*got)->message, "Internal error.");
        }
        EXPECT_EQ(h.network.Simulation().InspectorOpens(), 1);
    }
}

TEST(MainNetworkRecords, EverySignalAndRequestIsKeptInOrder) {
    MainNetworkHarness h;
    RequestConfiguration testDevices{ChildDirectedTag::Unspecified,
                                     {std::string(SimulatorTestDevice), "0123456789ABCDEF0123456789ABCDEF"}};
    RequestConfiguration child{ChildDirectedTag::True, {}};
    // Empty until the game sets it, which is different from having been set to false.
    EXPECT_FALSE(h.network.Simulation().PauseOnBackground());
    h.network.SetPauseOnBackground(true);
    h.network.SetRequestConfiguration(testDevices);
    // The later configuration is added to the record and does not replace the earlier one.
    h.network.SetRequestConfiguration(child);

    AdRequest personal{{"trucks"}, {}};
    AdRequest npa{{}, {{"npa", "1"}}};
    auto banner = h.network.CreateBanner("banner-unit", AdSize::Smart(), AdPosition::Bottom);
    banner->Load(npa);
    // An empty callback is accepted: the load is made and recorded, and nobody is told of the
    // result.
    h.network.LoadAppOpen("open-unit", ScreenOrientation::LandscapeLeft, personal, {});
    auto rewarded = h.network.CreateRewarded("rewarded-unit");
    rewarded->Load(npa);
    h.Frames(30);
    rewarded->Show();

    const auto& sim = h.network.Simulation();
    // Compared with a filled optional because a plain truth check would pass for a stored false
    // too.
    EXPECT_EQ(sim.PauseOnBackground(), std::optional(true));
    EXPECT_THAT(sim.RequestConfigurations(), ElementsAre(testDevices, child));
    auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].format, AdFormat::Banner);
    EXPECT_EQ(requests[0].unitId, "banner-unit");
    // The id ties the record to the handle the game holds, which the unit id could not do if two
    // ads shared one.
    EXPECT_EQ(requests[0].adId, banner->Id());
    EXPECT_EQ(requests[0].request, npa);
    EXPECT_EQ(requests[1].format, AdFormat::AppOpen);
    EXPECT_EQ(requests[1].orientation, std::optional(ScreenOrientation::LandscapeLeft));
    EXPECT_EQ(requests[1].request, personal);
    EXPECT_EQ(requests[2].format, AdFormat::Rewarded);
    EXPECT_EQ(requests[2].unitId, "rewarded-unit");
    auto shows = sim.Shows();
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].adId, rewarded->Id());
    // 30 frames had run when Show was called, so the recorded time is 0.5 s. No further tick is
    // needed for the show to be recorded.
    EXPECT_NEAR(shows[0].time, 0.5, 1e-9);
}

}  // namespace
}  // namespace hw
