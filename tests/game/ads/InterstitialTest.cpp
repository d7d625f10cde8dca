#include "game/ads/AdsFixture.h"

#include <algorithm>

#include "ads/AdsTest.h"

namespace hw::test {
namespace {

enum class Rule { MainFirst, FallbackFirst };
enum class Shown { Main, Fallback, Nothing };

struct ChoiceCase {
    const char* name;
    Rule rule;
    bool mainLoaded;
    bool fallbackReady;
    Shown shown;
};

// Test names say which case ran; the bytes of the case say nothing.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

const ChoiceCase ChoiceCases[] = {
    {"MainFirstBoth", Rule::MainFirst, true, true, Shown::Main},
    {"MainFirstMainOnly", Rule::MainFirst, true, false, Shown::Main},
    {"MainFirstFallbackOnly", Rule::MainFirst, false, true, Shown::Fallback},
    {"MainFirstNeither", Rule::MainFirst, false, false, Shown::Nothing},
    {"FallbackFirstBoth", Rule::FallbackFirst, true, true, Shown::Fallback},
    {"FallbackFirstMainOnly", Rule::FallbackFirst, true, false, Shown::Main},
    {"FallbackFirstFallbackOnly", Rule::FallbackFirst, false, true, Shown::Fallback},
    {"FallbackFirstNeither", Rule::FallbackFirst, false, false, Shown::Nothing},
};

class InterstitialChoiceTest : public AdsFixture, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(InterstitialChoiceTest, PicksTheNetworkByItsRule) {
    const ChoiceCase& c = GetParam();
    BootPastTheQuestion();
    if (c.mainLoaded) ResolveMain(AdFormat::Interstitial);
    if (c.fallbackReady) {
        Ads()->LoadAdInterstitial();
        ResolveFallback("Inter");
    }
    ASSERT_EQ(Ads()->interstitialAd->IsLoaded(), c.mainLoaded);
    const auto before = Ads()->interstitialAd;
    StatusLines();

    c.rule == Rule::MainFirst ? Ads()->ShowKorvaInterstetial() : Ads()->ShowVeltoVideoAd();

    EXPECT_EQ(ShowsOf(AdFormat::Interstitial), c.shown == Shown::Main ? 1u : 0u);
    EXPECT_EQ(FallbackShows("Inter"), c.shown == Shown::Fallback ? 1u : 0u);
    // A main-network show asks for the next interstitial at once; nothing else requests.
    EXPECT_EQ(RequestsOf(AdFormat::Interstitial).size(), c.shown == Shown::Main ? 2u : 1u);
    if (c.shown == Shown::Main) {
        EXPECT_TRUE(before->IsDestroyed());
        EXPECT_NE(Ads()->interstitialAd, before);
    } else {
        EXPECT_EQ(Ads()->interstitialAd, before);
        EXPECT_EQ(before->IsLoaded(), c.mainLoaded);  // left loaded for the next time
    }
    EXPECT_TRUE(StatusLines().empty());
    // The game holds still while the ad covers it.
    EXPECT_EQ(engine.time.timeScale, c.shown == Shown::Nothing ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rules, InterstitialChoiceTest, ::testing::ValuesIn(ChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, AShownFallbackInterstitialIsUsedUpAndLoadsAgain) {
    BootPastTheQuestion();
    ResolveMain(AdFormat::Interstitial);
    Ads()->LoadAdInterstitial();
    ResolveFallback("Inter");
    Ads()->ShowVeltoVideoAd();
    EXPECT_FALSE(Ads()->VeltoInterAdsReady);  // used up by its show
    EXPECT_EQ(FallbackLoads("Inter"), 1u);
    Fallback().Finish(ShowCompletion::Completed);
    Frames(1);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_EQ(FallbackLoads("Inter"), 2u);  // and loads again once it has ended

    // Not ready again yet: the fallback-first rule goes on to the main network.
    Ads()->ShowVeltoVideoAd();
    EXPECT_EQ(ShowsOf(AdFormat::Interstitial), 1u);
    Sim().Finish(AdShowEnd::Completed);
    Frames(1);
    ResolveFallback("Inter");
    EXPECT_TRUE(Ads()->VeltoInterAdsReady);
    Ads()->ShowVeltoVideoAd();
    Fallback().Finish(ShowCompletion::Completed);
    Frames(1);
    EXPECT_EQ(FallbackShows("Inter"), 2u);
    EXPECT_EQ(LogCount("Error showing Ad Unit"), 0);
    EXPECT_EQ(FallbackLoads("Inter"), 3u);
}

TEST_F(AdsFixture, AFallbackInterstitialThatCannotShowLoadsAgain) {
    adNetworks["fallback"]["placements"] = {{"Inter", {{"showError", "NO_CONNECTION"}}}};
    BootPastTheQuestion();
    Ads()->LoadAdInterstitial();
    ResolveFallback("Inter");
    Ads()->ShowKorvaInterstetial();
    Frames(1);
    EXPECT_EQ(LogCount("Error showing Ad Unit Inter: NO_CONNECTION"), 1);
    EXPECT_FALSE(Ads()->VeltoInterAdsReady);
    EXPECT_EQ(FallbackLoads("Inter"), 2u);
    EXPECT_FALSE(PopupShown());  // an interstitial nobody asked for is not missed
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

TEST_F(AdsFixture, MainOnlyInterstitialOperations) {
    BootPastTheQuestion();
    ResolveMain(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    Ads()->ShowInterstitialAd();
    EXPECT_EQ(StatusLine(), "Interstitial ad is not ready yet");
    // A failed load is not retried by itself; KorvaInterstetial asks again.
    EXPECT_EQ(RequestsOf(AdFormat::Interstitial).size(), 1u);
    Ads()->KorvaInterstetial();
    EXPECT_EQ(RequestsOf(AdFormat::Interstitial).size(), 2u);
    ResolveMain(AdFormat::Interstitial);
    Ads()->KorvaInterstetial();
    EXPECT_EQ(ShowsOf(AdFormat::Interstitial), 1u);
    EXPECT_EQ(RequestsOf(AdFormat::Interstitial).size(), 2u);  // no new request after this show
    Ads()->DestroyInterstitialAd();
    Ads()->DestroyInterstitialAd();
    EXPECT_TRUE(Ads()->interstitialAd->IsDestroyed());
}

TEST_F(AdsFixture, InterstitialEventsFireTheirListsOnTheGameThread) {
    managerFields = {
        {"OnAdLoadedEvent", {{{"target", "@ads"}, {"component", "AdsManager"}, {"op", "PlayMenuCutScene"}}}},
        {"OnAdClosedEvent", {{{"target", "@ads"}, {"component", "AdsManager"}, {"op", "LoadNextScene"}}}}};
    BootPastTheQuestion();
    Ads()->menuCutscenePlayed = false;
    ResolveMain(AdFormat::Interstitial);
    EXPECT_TRUE(Ads()->IsMenuCutScenePlayed());
    // The shown ad is released by the request for the next one: its closing fires nothing.
    Ads()->ShowKorvaInterstetial();
    Sim().Finish(AdShowEnd::Completed);
    Frames(2);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "Splash");
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

// --- The app-open ad ---------------------------------------------------------------------

// A later start: the question is answered, so the app-open ad shows as soon as it has loaded.
TEST_F(AdsFixture, AppOpenAdShowsOnceOnALaterStart) {
    StoreAnswer(AgeBand::Adult, false);
    BootReady();
    ResolveMain(AdFormat::AppOpen);
    Frames(1);  // shown as it lands; on screen by the next answer
    EXPECT_TRUE(Ads()->isShowingAppOpenAd);
    EXPECT_EQ(ShowsOf(AdFormat::AppOpen), 1u);
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_EQ(LogCount("AppOpenAd presented."), 1);
    auto lines = StatusLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AppOpenAd loaded. Please background the app and return."),
              lines.end());

    // A second show while it is up does nothing.
    Ads()->ShowAppOpenAd();
    Frames(1);
    EXPECT_EQ(ShowsOf(AdFormat::AppOpen), 1u);

    Sim().Finish(AdShowEnd::Completed);
    Frames(1);
    EXPECT_FALSE(Ads()->isShowingAppOpenAd);
    EXPECT_EQ(Ads()->AppOpenAd(), nullptr);
    EXPECT_EQ(LogCount("AppOpenAd dismissed."), 1);
    EXPECT_EQ(engine.time.timeScale, 1.0f);

    // Never again in this run, whatever happens next.
    Seconds(12);
    Ads()->ShowAppOpenAd();
    EXPECT_EQ(RequestsOf(AdFormat::AppOpen).size(), 1u);
    EXPECT_EQ(ShowsOf(AdFormat::AppOpen), 1u);
}

TEST_F(AdsFixture, AppOpenFailuresEndItForTheRun) {
    StoreAnswer(AgeBand::Adult, false);
    BootReady();
    ResolveMain(AdFormat::AppOpen, LoadOutcome::Fail(AdErrorCode::NetworkError));
    EXPECT_EQ(StatusLine(), "AppOpenAd load failed, error: " + MakeAdError(AdErrorCode::NetworkError).ToString());
    EXPECT_EQ(Ads()->AppOpenAd(), nullptr);
    Frames(10);
    EXPECT_EQ(RequestsOf(AdFormat::AppOpen).size(), 1u);
}

TEST_F(AdsFixture, AppOpenThatCannotPresentIsReleased) {
    adNetworks["main"]["formats"] = {{"appOpen", {{"showError", "internal"}}}};
    StoreAnswer(AgeBand::Adult, false);
    BootReady();
    ResolveMain(AdFormat::AppOpen);
    Frames(1);
    EXPECT_EQ(StatusLine(), "AppOpenAd present failed, error: " + MakeAdError(AdErrorCode::Internal).message);
    EXPECT_FALSE(Ads()->isShowingAppOpenAd);
    EXPECT_EQ(Ads()->AppOpenAd(), nullptr);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

TEST_F(AdsFixture, AppOpenPaidEventLine) {
    adNetworks["main"]["formats"] = {{"appOpen", {{"paidValue", 1500}}}};
    adNetworks["main"]["currency"] = "USD";
    StoreAnswer(AgeBand::Adult, false);
    BootReady();
    ResolveMain(AdFormat::AppOpen);
    Frames(1);
    auto lines = StatusLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AppOpenAd received a paid event. (currency: USD, value: 1500"),
              lines.end());
}

// --- The ad test screen ------------------------------------------------------------------

TEST_F(AdsFixture, TestScreenButtonsForwardToTheManager) {
    BootPastTheQuestion();
    auto test = engine.types.Create("AdsTest");
    engine.CreateObject("TestScreen")->AddComponent(test);
    auto invoke = [&](const char* op) { test->ReflectedType()->FindOp(op)->invoke(*test, {}); };

    ResolveMain(AdFormat::Interstitial);
    ResolveMain(AdFormat::Banner);
    const auto banner = Ads()->bannerView;
    invoke("OnClickRewardedAd");  // an interstitial, not a rewarded video
    EXPECT_EQ(ShowsOf(AdFormat::Interstitial), 1u);
    EXPECT_EQ(ShowsOf(AdFormat::Rewarded), 0u);
    EXPECT_EQ(RequestsOf(AdFormat::Interstitial).size(), 2u);
    invoke("RequestBanner");
    EXPECT_EQ(Ads()->bannerView, banner);
    EXPECT_EQ(RequestsOf(AdFormat::Banner).size(), 1u);
    invoke("RequestBanner2");
    EXPECT_EQ(RequestsOf(AdFormat::Banner).size(), 2u);
    invoke("OnClickVeltoAd");  // not ready: nothing
    invoke("OnClickVeltoRewardedAd");
    EXPECT_TRUE(Fallback().Shows().empty());
}

// The test screen's list: the last requests, each with its network, format and privacy form.
TEST_F(AdsFixture, TestScreenListsTheLastRequests) {
    BootReady();
    SceneObject* screen = engine.CreateObject("TestScreen");
    auto* label = screen->AddComponent<hw::Text>();
    auto* test = static_cast<AdsTest*>(screen->AddComponent(engine.types.Create("AdsTest")));
    test->requestLog = label;
    Frames(1);
    EXPECT_EQ(label->text,
              "Korva banner: child-directed true, npa=1\nKorva interstitial: child-directed true, npa=1\n"
              "Korva rewarded: child-directed true, npa=1\nKorva app-open: child-directed true, npa=1");
    for (int i = 0; i < 10; ++i) Ads()->RequestInterstitial();
    Ads()->LoadAdRewarded();
    Frames(1);
    // Only the last ones are kept, the newest at the bottom.
    const std::string& text = label->text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Velto rewarded: gdpr consent=false; privacy consent=false");
}

}  // namespace
}  // namespace hw::test
