/*
 * Runs rewarded videos from request to payout through a main ad network and a fallback one, both
 * simulated so that a test settles loads and ends shows by hand. A test boots the game, settles
 * the pending loads, asks the ads manager for a show, ends it, and then reads saved preferences,
 * popup, log and time scale. One table-driven test covers what the reward types pay on both
 * networks; the others cover refusals, skips, failed shows, repeated reports and reloads. Scene
 * objects and network settings have to be in place before the boot call.
 */
#include <climits>

#include "game/ads/AdsFixture.h"
#include "frontend/StoreManager.h"

namespace hw::test {
namespace {

// Game time as the gameplay controller holds it behind a panel.
constexpr float ZeroTime = 0.000001f;

enum class Network { Main, Fallback };

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the enum's namespace.
void PrintTo(Network n, std::ostream* os) { *os << (n == Network::Main ? "main" : "fallback"); }

// One row of the dispatch table: the state before the video, then what must be found after it. An
// empty optional stands for a missing preference key, which is not the same as a stored 0.
struct RewardCase {
    const char* name;
    const char* type;
    int amount;
    std::optional<int> totalCashBefore;
    std::optional<int> earningBefore;
    bool store;  // a truck store is loaded
    bool packs;  // the coin-pack screen is loaded
    // Must be filled in when store is true, because the test dereferences it to compare with the
    // store.
    std::optional<int> totalCash;
    std::optional<int> earning;
    const char* heading;  // "" when no popup shows
    const char* text;
    const char* logLine;  // "" when none is expected
    int packVideos;       // "AdCount0" afterwards
};

// Test names say which case ran; the bytes of the case say nothing.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

// Type strings are matched by case: cash adds 50 to an earning of 10 and leaves TotalCash at 1000,
// while Cash changes no balance and only logs. freecash takes 1000 to 1200, but a save without
// TotalCash ends at 300, as if it had held 100.
const RewardCase RewardCases[] = {
    {"FreeCashFreshSave",
     "freecash",
     0,
     {},
     {},
     false,
     false,
     300,
     {},
     "CONGRATULATIONS",
     "Free Cash Rewarded Successfully",
     "",
     0},
    {"FreeCashWithoutStore",
     "freecash",
     0,
     1000,
     {},
     false,
     false,
     1200,
     {},
     "CONGRATULATIONS",
     "Free Cash Rewarded Successfully",
     "",
     0},
    {"FreeCashWithStore",
     "freecash",
     0,
     1000,
     {},
     true,
     false,
     1200,
     {},
     "CONGRATULATIONS",
     "Free Cash Rewarded Successfully",
     "",
     0},
    // A balance or earning already at the top stays there: adding to it never wraps it negative.
    {"FreeCashAtTheTopStaysThere",
     "freecash",
     0,
     INT_MAX,
     {},
     true,
     false,
     INT_MAX,
     {},
     "CONGRATULATIONS",
     "Free Cash Rewarded Successfully",
     "",
     0},
    {"CashEarningAtTheTopStaysThere", "cash", 50, 1000, INT_MAX, false, false, 1000, INT_MAX, "Congratulations",
     "50 cash has been added", "", 0},
    {"CashAddsToEarning", "cash", 50, 1000, 10, false, false, 1000, 60, "Congratulations", "50 cash has been added", "",
     0},
    {"CapitalCashOnlyLogs", "Cash", 50, 1000, 10, false, false, 1000, 10, "", "", "Video CompleteCash", 0},
    {"ContinueOnlyLogs", "Continue", 0, {}, {}, false, false, {}, {}, "", "", "Video CompleteContinue", 0},
    {"LevelGrantsNothing", "level", 0, {}, {}, false, false, {}, {}, "", "", "", 0},
    {"TruckGrantsNothing", "truck", 0, {}, {}, false, false, {}, {}, "", "", "", 0},
    {"InAppCountsTowardsThePack", "inApp", 0, {}, {}, false, true, {}, {}, "", "", "", 1},
    {"InAppWithoutPackScreen", "inApp", 0, {}, {}, false, false, {}, {}, "", "", "", 0},
};

// The tuple pairs a row with a network, so 12 rows give 24 tests.
class RewardDispatchTest : public AdsFixture, public ::testing::WithParamInterface<std::tuple<RewardCase, Network>> {};

// Makes just the wanted network able to show, plays one video to its end and compares what was
// paid with the row, then lets the game run on and compares again.
TEST_P(RewardDispatchTest, WatchedVideoGrantsItsTypeOnce) {
    const auto& [c, network] = GetParam();
    // Written only when the row has a value, so a fresh save really lacks the key.
    if (c.totalCashBefore) prefs.SetInt("TotalCash", *c.totalCashBefore);
    if (c.earningBefore) prefs.SetInt("earning", *c.earningBefore);
    if (c.store) menuObjects.push_back({{"name", "Store"}, {"components", {{{"type", "StoreManager"}}}}});
    if (c.packs)
        menuObjects.push_back(
            {{"name", "Packs"},
             {"components",
              {{{"type", "BuyCoins"}, {"videoPrice", {3}}, {"reward", {500}}, {"countDisplayer", {"@count"}}}}},
             {"children", {Text("count", "Count")}}});
    StoreAnswer(AgeBand::Adult, true);
    BootPastTheQuestion();
    Seconds(5.2f);  // the menu, and the fallback placements asked for
    // An ASSERT, since the store and pack rows mean nothing if the menu scene has not loaded.
    ASSERT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    if (network == Network::Main) {
        ResolveMain(AdFormat::Rewarded);
    } else {
        // A loaded main ad would be chosen first, so its request must fail before the fallback can
        // be the one that shows.
        ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
        ResolveFallback("Reward");
    }
    // Starting from the near-zero scale lets the checks tell three states apart: 0 while the video
    // shows, 1 after it has paid, and this value if the old scale was put back.
    engine.time.timeScale = ZeroTime;

    ASSERT_TRUE(Ads()->ShowRewardedAd(c.type, c.amount));
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    Frames(3);
    EXPECT_FALSE(PopupShown());  // nothing before the video has ended
    // The casts to void give both branches of the conditional one type and drop the results of
    // Finish.
    network == Network::Main ? (void)Sim().Finish(AdShowEnd::Completed)
                             : (void)Fallback().Finish(ShowCompletion::Completed);
    Frames(3);

    // HasKey separates a key never written from one holding 0; GetInt with its default would
    // report both as 0.
    auto optionalPref = [&](const char* key) -> std::optional<int> {
        return prefs.HasKey(key) ? std::optional<int>(prefs.GetInt(key, 0)) : std::nullopt;
    };
    EXPECT_EQ(optionalPref("TotalCash"), c.totalCash);
    EXPECT_EQ(optionalPref("earning"), c.earning);
    EXPECT_EQ(prefs.GetInt("AdCount0", 0), c.packVideos);
    if (c.store) {
        // Compared as floats, where INT_MAX rounds to 2147483648, so the expected int needs the
        // same cast.
        EXPECT_EQ(StoreManager::instance->_TotalCash, static_cast<float>(*c.totalCash));
    }
    // The popup must be there exactly when the row has a heading. Without std::string this would
    // compare the addresses of two literals.
    EXPECT_EQ(PopupShown(), std::string(c.heading) != "");
    if (PopupShown()) {
        EXPECT_EQ(PopupHeading(), c.heading);
        EXPECT_EQ(PopupText(), c.text);
    }
    // A row with an empty logLine makes no claim about the log.
    if (std::string(c.logLine) != "") {
        EXPECT_EQ(LogCount(c.logLine), 1);
    }
    EXPECT_EQ(engine.time.timeScale, 1.0f);

    // The same video never pays twice, however long the game runs on.
    Seconds(2);
    // A second payment would show here, for example as 1400 where the row expects 1200.
    EXPECT_EQ(optionalPref("TotalCash"), c.totalCash);
    EXPECT_EQ(optionalPref("earning"), c.earning);
    EXPECT_EQ(prefs.GetInt("AdCount0", 0), c.packVideos);
}

INSTANTIATE_TEST_SUITE_P(Types, RewardDispatchTest,
                         ::testing::Combine(::testing::ValuesIn(RewardCases),
                                            ::testing::Values(Network::Main, Network::Fallback)),
                         [](const auto& info) {
                             // Builds names such as FreeCashFreshSave_Main. GoogleTest accepts
                             // only letters, digits and underscores here and needs unique names,
                             // so a new row's name must follow that too.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Network::Main ? "_Main" : "_Fallback");
                         });

// With the main request failed and no fallback loaded, the call returns false and shows the error
// popup before another frame runs. The balance and the time scale stay as they were.
TEST_F(AdsFixture, NothingAvailableTellsThePlayerAndAsksAgain) {
    BootPastTheQuestion();
    ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
    prefs.SetInt("TotalCash", 1000);
    EXPECT_FALSE(Ads()->ShowRewardedAd("freecash", 7));
    // Type and amount are stored even though nothing was shown.
    EXPECT_EQ(AdsManager::_rewardType, "freecash");
    EXPECT_EQ(AdsManager::_reward, 7);
    EXPECT_EQ(PopupHeading(), "ERROR");
    EXPECT_EQ(PopupText(), "Ad Not Available");
    // One request from start-up and one made by the refused show.
    EXPECT_EQ(RequestsOf(AdFormat::Rewarded).size(), 2u);
    EXPECT_TRUE(Sim().Shows().empty());
    EXPECT_TRUE(Fallback().Shows().empty());
    Frames(5);
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1000);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

// Both networks are ready and the main one must win. Its replacement is requested within the show
// call, before the video has ended.
TEST_F(AdsFixture, MainRewardedIsPreferredAndReplacedAtOnce) {
    BootPastTheQuestion();
    ResolveMain(AdFormat::Rewarded);
    MakeFallbackReady();
    // A second handle to the ad, because the show call puts a different one in the manager's
    // rewardedAd.
    const auto shown = Ads()->rewardedAd;
    EXPECT_TRUE(Ads()->ShowRewardedAd("level", 0));
    EXPECT_EQ(ShowsOf(AdFormat::Rewarded), 1u);
    EXPECT_TRUE(Fallback().Shows().empty());
    EXPECT_EQ(RequestsOf(AdFormat::Rewarded).size(), 2u);
    EXPECT_NE(Ads()->rewardedAd, shown);
    // The shown ad is not released: it still pays when it ends.
    EXPECT_FALSE(shown->IsDestroyed());
    Sim().Finish(AdShowEnd::Completed);
    Frames(2);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

// A skip on either network pays nothing and opens no popup, and it leaves the scale from before
// the show where a completed video would leave 1.
TEST_F(AdsFixture, SkippedVideosGrantNothingAndLeaveTheTimeScale) {
    BootPastTheQuestion();
    ResolveMain(AdFormat::Rewarded);
    MakeFallbackReady();
    engine.time.timeScale = ZeroTime;
    prefs.SetInt("TotalCash", 1000);

    ASSERT_TRUE(Ads()->ShowRewardedAd("freecash", 0));  // main
    Sim().Finish(AdShowEnd::Skipped);
    Frames(2);
    // The first show already asked for a replacement; failing that request leaves the fallback as
    // the only one able to show.
    ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::Timeout));
    ASSERT_TRUE(Ads()->ShowRewardedAd("freecash", 0));  // fallback
    EXPECT_EQ(FallbackShows("Reward"), 1u);
    Fallback().Finish(ShowCompletion::Skipped);
    Frames(2);

    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1000);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(engine.time.timeScale, ZeroTime);
}

// The main request is left open, so the ready fallback takes the show. Three completion reports
// arrive for one show, and only the first may pay.
TEST_F(AdsFixture, FallbackCompletionReportedTwicePaysOnce) {
    BootPastTheQuestion();
    MakeFallbackReady();
    prefs.SetInt("TotalCash", 1000);
    ASSERT_TRUE(Ads()->ShowRewardedAd("freecash", 0));
    Fallback().Finish(ShowCompletion::Completed);
    Frames(1);
    // A network that reports the same end again, or an end it was never asked to show.
    Ads()->OnShowComplete("Reward", ShowCompletion::Completed);
    Ads()->OnShowComplete("Reward", ShowCompletion::Completed);
    // 1000 plus one payment of 200; paying on every report would give 1600.
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1200);
}

// The other side of paying once: whatever stops a repeated report must not stop the next real
// show, so the balance goes from 1000 to 1200 to 1400.
TEST_F(AdsFixture, TwoFallbackVideosInARowEachPayOnce) {
    BootPastTheQuestion();
    ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
    MakeFallbackReady();
    prefs.SetInt("TotalCash", 1000);
    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE("video " + std::to_string(video));
        ASSERT_TRUE(Ads()->ShowRewardedAd("freecash", 0));
        EXPECT_FALSE(Ads()->VeltoRewardedAdsReady);  // used up by its show
        Fallback().Finish(ShowCompletion::Completed);
        Frames(2);
        EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1000 + 200 * video);
        EXPECT_EQ(FallbackLoads("Reward"), 1u + video);  // it loads again after every show
        ASSERT_TRUE(PopupShown());
        EXPECT_EQ(PopupHeading(), "CONGRATULATIONS");
        // Hidden by hand so that a popup seen in the next step is a new one.
        engine.Find("AdsManager/Popups/Popup")->SetActive(false);
        // Fails the main request left open after the show, so that the next round goes to the
        // fallback again.
        ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
        // Asked for again before the placement has reloaded: nothing to show, and it says so.
        if (video == 1) {
            EXPECT_FALSE(Ads()->ShowRewardedAd("freecash", 0));
            EXPECT_EQ(PopupText(), "Ad Not Available");
            engine.Find("AdsManager/Popups/Popup")->SetActive(false);
            ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
        }
        ResolveFallback("Reward");
    }
    // The refused try in the first round never reached the fallback network.
    EXPECT_EQ(FallbackShows("Reward"), 2u);
    EXPECT_EQ(LogCount("Error showing Ad Unit"), 0);
}

// The placement is set to fail when shown. The ready flag drops, and a second load follows the one
// that had made it ready.
TEST_F(AdsFixture, AFallbackVideoThatCannotShowSaysSoAndLoadsAgain) {
    adNetworks["fallback"]["placements"] = {{"Reward", {{"showError", "VIDEO_PLAYER_ERROR"}}}};
    BootPastTheQuestion();
    ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
    MakeFallbackReady();
    prefs.SetInt("TotalCash", 1000);
    Ads()->ShowRewardedAd("freecash", 0);
    Frames(2);
    EXPECT_EQ(PopupHeading(), "ERROR");
    EXPECT_EQ(PopupText(), "Ad Not Available");
    EXPECT_FALSE(Ads()->VeltoRewardedAdsReady);
    EXPECT_EQ(FallbackLoads("Reward"), 2u);
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1000);
    // The failed show owes nothing: a later report of its end pays nothing either.
    Ads()->OnShowComplete("Reward", ShowCompletion::Completed);
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1000);
}

// The test card tells what the game pays for the video on show, not what the network's own
// settings name.
TEST_F(AdsFixture, RewardedCardsTellWhatTheGamePays) {
    menuObjects.push_back(
        {{"name", "Packs"},
         {"components",
          {{{"type", "BuyCoins"}, {"videoPrice", {3}}, {"reward", {500}}, {"countDisplayer", {"@count"}}}}},
         {"children", {Text("count", "Count")}}});
    adNetworks["fallback"]["placements"] = {{"Reward", {{"rewardText", "10 gems"}}}};
    StoreAnswer(AgeBand::Adult, true);
    prefs.SetInt("AdCount0", 1);
    BootPastTheQuestion();
    Seconds(5.2f);
    ASSERT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    struct Case {
        const char* type;
        int amount;
        const char* card;
    };
    // A count of watched videos at the top of its range (an odd save) still reads as the last one.
    prefs.SetInt("AdCount0", INT_MAX);
    // The card names the next video, one more than the stored count, held at the price of 3. A
    // plain INT_MAX + 1 would overflow, yet the card must read 3 of 3.
    ResolveMain(AdFormat::Rewarded);
    ASSERT_TRUE(Ads()->ShowRewardedAd("inApp", 0));
    ASSERT_TRUE(Main().ShowingCard());
    EXPECT_EQ(Main().ShowingCard()->rewardText, "video 3 of 3 towards 500 coins");
    (void)Sim().Finish(AdShowEnd::Skipped);
    Frames(2);
    prefs.SetInt("AdCount0", 1);
    // The inApp row expects video 2 on both networks, one past the stored count of 1. That holds
    // only because the shows below are skipped and leave the count alone.
    const Case cases[] = {{"freecash", 0, "200 coins"},
                          {"cash", 50, "50 cash"},
                          {"inApp", 0, "video 2 of 3 towards 500 coins"},
                          {"level", 0, ""}};
    for (Network network : {Network::Main, Network::Fallback}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.type) + (network == Network::Main ? " main" : " fallback"));
            if (network == Network::Main) {
                ResolveMain(AdFormat::Rewarded);
            } else {
                ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
                // A show uses the placement up, so it is resolved again whenever the flag is down.
                if (!Ads()->VeltoRewardedAdsReady) ResolveFallback("Reward");
            }
            ASSERT_TRUE(Ads()->ShowRewardedAd(c.type, c.amount));
            // The card has to be read before Finish ends the show.
            std::optional<AdCard> card = network == Network::Main ? Main().ShowingCard() : Fallback().ShowingCard();
            ASSERT_TRUE(card);
            EXPECT_EQ(card->rewardText, c.card);
            network == Network::Main ? (void)Sim().Finish(AdShowEnd::Skipped)
                                     : (void)Fallback().Finish(ShowCompletion::Skipped);
            Frames(2);
        }
    }
    // The rewarded interstitial pays nothing in the game.
    Ads()->RequestAndLoadRewardedInterstitialAd();
    ResolveMain(AdFormat::RewardedInterstitial);
    Ads()->ShowRewardedInterstitialAd();
    ASSERT_TRUE(Main().ShowingCard());
    EXPECT_EQ(Main().ShowingCard()->rewardText, "");
}

// showVeltoVideoRewardedAd takes no type, so it pays by the one the last ShowRewardedAd call
// stored, even though that call was refused.
TEST_F(AdsFixture, FallbackRewardedButtonPaysTheLastRequest) {
    BootPastTheQuestion();
    ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
    EXPECT_FALSE(Ads()->ShowRewardedAd("freecash", 0));
    MakeFallbackReady();
    prefs.SetInt("TotalCash", 1000);
    Ads()->showVeltoVideoRewardedAd();
    Fallback().Finish(ShowCompletion::Completed);
    Frames(1);
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1200);
    // The interstitial placement pays nothing.
    Ads()->showVeltoAd();
    // 1400 below would mean that the interstitial had paid by the stored type.
    Fallback().Finish(ShowCompletion::Completed);
    Frames(1);
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1200);
}

// The failure event is wired to PlayMenuCutScene, so the cutscene flag turning true shows that the
// event fired.
TEST_F(AdsFixture, MainShowFailureGrantsNothing) {
    managerFields = {
        {"OnAdFailedToShowEvent", {{{"target", "@ads"}, {"component", "AdsManager"}, {"op", "PlayMenuCutScene"}}}}};
    adNetworks["main"]["formats"] = {{"rewarded", {{"showError", "internal"}}}};
    BootPastTheQuestion();
    Ads()->menuCutscenePlayed = false;
    ResolveMain(AdFormat::Rewarded);
    prefs.SetInt("TotalCash", 1000);
    // True although the show fails: the error comes through the event and not the return value,
    // and unlike a failed fallback show it opens no popup.
    EXPECT_TRUE(Ads()->ShowRewardedAd("freecash", 0));
    Frames(2);
    EXPECT_TRUE(Ads()->IsMenuCutScenePlayed());
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1000);
    EXPECT_FALSE(PopupShown());
}

// Covers two entry points that leave the fallback alone. ShowRewardedAd without arguments only
// reports that nothing is ready, while KorvaRewardedAd requests an ad when there is none and shows
// it when there is.
TEST_F(AdsFixture, RewardedWithoutFallbackOperations) {
    BootPastTheQuestion();
    Ads()->rewardedAd.reset();
    Ads()->ShowRewardedAd();
    EXPECT_EQ(StatusLine(), "Rewarded ad is not ready yet.");
    Ads()->KorvaRewardedAd();
    EXPECT_EQ(RequestsOf(AdFormat::Rewarded).size(), 2u);
    ResolveMain(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));  // the start-up one
    ResolveMain(AdFormat::Rewarded);
    Ads()->KorvaRewardedAd();
    EXPECT_EQ(ShowsOf(AdFormat::Rewarded), 1u);
    // Still two: this path does not ask for a replacement, unlike ShowRewardedAd with a type.
    EXPECT_EQ(RequestsOf(AdFormat::Rewarded).size(), 2u);
    EXPECT_TRUE(Fallback().Shows().empty());
}

// The network's own reward of 10 appears in the status lines but must not reach TotalCash.
TEST_F(AdsFixture, RewardedInterstitialGrantsNoGameReward) {
    BootPastTheQuestion();
    prefs.SetInt("TotalCash", 1000);
    Ads()->ShowRewardedInterstitialAd();
    EXPECT_EQ(StatusLine(), "Rewarded ad is not ready yet.");
    Ads()->RequestAndLoadRewardedInterstitialAd();
    EXPECT_EQ(RequestsOf(AdFormat::RewardedInterstitial).at(0).unitId, "test-0000000000000007/0000000005");
    ResolveMain(AdFormat::RewardedInterstitial);
    EXPECT_EQ(StatusLine(), "RewardedInterstitialAd loaded");
    Ads()->ShowRewardedInterstitialAd();
    Frames(1);
    EXPECT_EQ(StatusLine(), "Rewarded Interstitial presented.");
    Sim().Finish(AdShowEnd::Completed);
    Frames(1);
    EXPECT_EQ(Ads()->RewardedInterstitialAd(), nullptr);
    auto lines = StatusLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "User Rewarded: 10"), lines.end());
    // The dismissal is the last line, so the reward has been reported before it.
    EXPECT_EQ(lines.back(), "Rewarded Interstitial dismissed.");
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 1000);
}

// --- The fallback network's placements ----------------------------------------------------

TEST_F(AdsFixture, FailedPlacementLoadsAreRetriedAtOnce) {
    StoreAnswer(AgeBand::Adult, false);
    Boot();
    Seconds(5.1f);
    EXPECT_EQ(LogCount("Loading Ad Interstitial: 7007"), 1);
    EXPECT_EQ(LogCount("Loading Ad Rewarded: 7007"), 1);
    // Each failure starts the next load by itself: one first load plus three retries makes four.
    for (int i = 0; i < 3; ++i) {
        ResolveFallback("Reward", FallbackLoadError::NoFill);
        EXPECT_FALSE(Ads()->VeltoRewardedAdsReady);
    }
    EXPECT_EQ(FallbackLoads("Reward"), 4u);
    EXPECT_EQ(LogCount("Error loading Ad Unit Reward: NO_FILL - "), 3);
    EXPECT_EQ(LogCount("ErrorNO_FILL"), 3);
    ResolveFallback("Reward");
    EXPECT_TRUE(Ads()->VeltoRewardedAdsReady);
    EXPECT_FALSE(Ads()->VeltoInterAdsReady);

    ResolveFallback("Inter", FallbackLoadError::Timeout);
    EXPECT_EQ(FallbackLoads("Inter"), 2u);
    ResolveFallback("Inter");
    EXPECT_TRUE(Ads()->VeltoInterAdsReady);
    // A later failure clears a set flag.
    Ads()->OnAdFailedToLoad("Inter", FallbackLoadError::NoFill, "gone");
    EXPECT_FALSE(Ads()->VeltoInterAdsReady);
    // The first load, the retry after the timeout and the retry after this late failure.
    EXPECT_EQ(FallbackLoads("Inter"), 3u);
}

// An identifier that is neither placement sets no ready flag and starts no retry, so the list of
// loads stays empty.
TEST_F(AdsFixture, PlacementCallbacksForOtherIdentifiersChangeNothing) {
    BootPastTheQuestion();
    Ads()->OnAdLoaded("Elsewhere");
    Ads()->OnAdFailedToLoad("Elsewhere", FallbackLoadError::NoFill, "none");
    EXPECT_FALSE(Ads()->VeltoInterAdsReady);
    EXPECT_FALSE(Ads()->VeltoRewardedAdsReady);
    EXPECT_TRUE(Fallback().Loads().empty());
    Ads()->OnShowFailure("Inter", FallbackShowError::NoConnection, "offline");
    EXPECT_EQ(LogCount("Error showing Ad Unit Inter: NO_CONNECTION - offline"), 1);
}

TEST_F(AdsFixture, FallbackInitialisationOnlyLogs) {
    adNetworks["fallback"]["initError"] = "AD_BLOCKER_DETECTED";
    StoreAnswer(AgeBand::Adult, true);
    BootPastTheQuestion();
    EXPECT_EQ(LogCount("Velto Ads initialization failed: AD_BLOCKER_DETECTED - "), 1);
    EXPECT_EQ(Fallback().Initializations().size(), 2u);
}

}  // namespace
}  // namespace hw::test
