#include "game/ads/AdsFixture.h"

namespace hw::test {
namespace {

enum class Choice { None, Accept, Refuse };

// One row of the consent table: the answer given on the first start and what it must send.
struct ConsentCase {
    const char* name;
    float age;         // 0: the question is left unanswered
    Choice choice;
    std::optional<int> stored;
    std::vector<RecordedMetaData> metadata;
    bool nonPersonalised;   // "npa" = "1" instead of the keyword
    ChildDirectedTag tag;
    bool menuAtOnce;
    bool placementsLoaded;   // the fallback placements are asked for 10 s after the answer
};

// Test names say which case ran; the bytes of the case say nothing.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

const ConsentCase ConsentCases[] = {
    {"NotAnswered", 0, Choice::None, std::nullopt, {}, true, ChildDirectedTag::Unspecified, false, false},
    {"Under13", 12, Choice::None, 0, {{"privacy", "consent", "false"}}, true, ChildDirectedTag::True, true, false},
    {"Exactly13", 13, Choice::None, 0, {{"privacy", "consent", "false"}}, true, ChildDirectedTag::False, true, false},
    {"Fifteen", 15, Choice::None, 0, {{"privacy", "consent", "false"}}, true, ChildDirectedTag::False, true, false},
    {"SixteenAccepts", 16, Choice::Accept, 1, {{"gdpr", "consent", "true"}}, false, ChildDirectedTag::False, true, true},
    {"SixteenRefuses", 16, Choice::Refuse, 0,
     {{"gdpr", "consent", "false"}, {"privacy", "consent", "true"}}, true, ChildDirectedTag::False, true, true},
};

class ConsentTableTest : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTableTest, AnswerReachesBothNetworksAndEveryLaterRequest) {
    const ConsentCase& c = GetParam();
    BootReady();
    ASSERT_TRUE(engine.Find("Canvas/AgePanel"));
    ASSERT_FALSE(engine.Find("Canvas/ConsentPopup"));

    if (c.age > 0) {
        SetAge(c.age);
        Ads()->CheckAge();
        // Sixteen or older: nothing is decided until the popup is answered.
        EXPECT_EQ(engine.Find("Canvas/ConsentPopup") != nullptr, c.age >= 16);
        if (c.choice != Choice::None) {
            EXPECT_FALSE(prefs.HasKey("isConsentYes"));
            EXPECT_TRUE(Fallback().MetaData().empty());
            c.choice == Choice::Accept ? Ads()->AcceptConsent() : Ads()->RejectConsent();
        }
    }

    if (c.stored)
        EXPECT_EQ(prefs.GetInt("isConsentYes", -1), *c.stored);
    else
        EXPECT_FALSE(prefs.HasKey("isConsentYes"));
    EXPECT_EQ(Fallback().MetaData(), c.metadata);
    EXPECT_EQ(Sim().RequestConfigurations().back().childDirected, c.tag);

    Frames(1);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, c.menuAtOnce ? "MainMenu" : "Splash");

    // The next main-network request after the answer carries its form.
    Ads()->RequestInterstitial();
    const AdRequest next = RequestsOf(AdFormat::Interstitial).back().request;
    if (c.nonPersonalised) {
        EXPECT_EQ(next.extras, (std::map<std::string, std::string>{{"npa", "1"}}));
        EXPECT_TRUE(next.keywords.empty());
    } else {
        EXPECT_TRUE(next.extras.empty());
        EXPECT_EQ(next.keywords, std::vector<std::string>{"trucks"});
    }

    Seconds(9.8f);
    EXPECT_EQ(FallbackLoads("Inter") + FallbackLoads("Reward"), 0u);
    Seconds(0.4f);
    EXPECT_EQ(FallbackLoads("Inter"), c.placementsLoaded ? 1u : 0u);
    EXPECT_EQ(FallbackLoads("Reward"), c.placementsLoaded ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentTableTest, ::testing::ValuesIn(ConsentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, FirstStartInitialisesBothNetworksAndRequestsNonPersonalised) {
    BootReady();
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_TRUE(engine.system.keepScreenAwake);
    // The fallback network once, without a listener; the main one with the test devices.
    ASSERT_EQ(Fallback().Initializations().size(), 1u);
    EXPECT_FALSE(Fallback().Initializations()[0].withListener);
    EXPECT_EQ(Fallback().Initializations()[0].gameId, "game-7");
    EXPECT_TRUE(Fallback().Initializations()[0].testMode);
    EXPECT_EQ(Sim().PauseOnBackground(), std::optional<bool>(true));
    ASSERT_EQ(Sim().RequestConfigurations().size(), 1u);
    EXPECT_EQ(Sim().RequestConfigurations()[0],
              (RequestConfiguration{ChildDirectedTag::Unspecified,
                                    {std::string(SimulatorTestDevice), "0123456789ABCDEF0123456789ABCDEF"}}));

    EXPECT_EQ(StatusLine(), "Requesting App Open Ad.");
    EXPECT_EQ(Ads()->statusText->color, (Color{1, 1, 1, 1}));
    std::vector<AdFormat> order;
    for (const auto& r : Sim().Requests()) {
        order.push_back(r.format);
        EXPECT_EQ(r.request.extras.at("npa"), "1");
    }
    EXPECT_EQ(order, (std::vector<AdFormat>{AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}));
    EXPECT_EQ(RequestsOf(AdFormat::AppOpen)[0].orientation, std::optional(ScreenOrientation::LandscapeLeft));

    // Left unanswered, the start-up scene stays.
    Seconds(6);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "Splash");
}

// A later start: the stored answer decides only the request form.
class LaterStartTest : public AdsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LaterStartTest, WaitsFiveSecondsAsksNothingAndFollowsTheStoredAnswer) {
    prefs.SetInt("isConsentYes", GetParam());
    BootReady();
    EXPECT_FALSE(engine.Find("Canvas/AgePanel"));
    EXPECT_FALSE(engine.Find("Canvas/ConsentPopup"));
    ASSERT_EQ(Fallback().Initializations().size(), 2u);
    EXPECT_TRUE(Fallback().Initializations()[0].withListener);
    EXPECT_EQ(Ads()->_gameId, "game-7");

    Seconds(4.9f);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "Splash");
    EXPECT_EQ(FallbackLoads("Inter"), 0u);
    Seconds(0.2f);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    EXPECT_EQ(FallbackLoads("Inter"), 1u);
    EXPECT_EQ(FallbackLoads("Reward"), 1u);
    EXPECT_TRUE(Fallback().MetaData().empty());
    EXPECT_EQ(Sim().RequestConfigurations().size(), 1u);
    EXPECT_EQ(Sim().RequestConfigurations()[0].childDirected, ChildDirectedTag::Unspecified);

    const AdRequest banner = RequestsOf(AdFormat::Banner).at(0).request;
    EXPECT_EQ(banner.extras.count("npa"), GetParam() == 1 ? 0u : 1u);
    EXPECT_EQ(banner.keywords.size(), GetParam() == 1 ? 1u : 0u);
    // The manager outlives the start-up scene.
    EXPECT_NE(Ads(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(StoredAnswer, LaterStartTest, ::testing::Values(0, 1));

TEST_F(AdsFixture, AgeLabelFollowsTheSlider) {
    Boot();
    struct {
        float value;
        const char* label;
    } cases[] = {{21, "21 Years Old"}, {1, "1 Years Old"}, {100, "100 Years Old"}};
    for (const auto& c : cases) {
        SetAge(c.value);
        Frames(1);
        EXPECT_EQ(Ads()->AgeValue->text, c.label);
    }
}

TEST_F(AdsFixture, MenuCutSceneFlagIsClearedAtStartAndStaysOnceSet) {
    Boot();
    Ads()->menuCutscenePlayed = true;   // as scene data might leave it
    Frames(1);
    EXPECT_FALSE(Ads()->IsMenuCutScenePlayed());
    Ads()->PlayMenuCutScene();
    Frames(3);
    EXPECT_TRUE(Ads()->IsMenuCutScenePlayed());
}

TEST_F(AdsFixture, LinksOpenOnlyWhatTheSettingsName) {
    Boot();
    Ads()->OpenCrossPromoLink(1);
    Ads()->OpenCrossPromoLink(2);
    Ads()->OpenCrossPromoLink(-1);
    Ads()->ReadPrivacyPolicy();
    EXPECT_EQ(engine.system.OpenedUrls(), (std::vector<std::string>{"https://example.com/b", "https://example.com/privacy"}));
    EXPECT_EQ(LogCount("cross-promotion link 2: no such link"), 1);
    EXPECT_EQ(LogCount("cross-promotion link -1: no such link"), 1);
}

TEST_F(AdsFixture, AdInspectorReportsHowItClosed) {
    BootReady();
    Ads()->OpenAdInspector();
    Frames(1);
    EXPECT_EQ(StatusLine(), "Ad Inspector closed.");

    MainAdBehaviour failing = Sim().Behaviour();
    failing.inspectorError = AdErrorCode::Internal;
    Sim().SetBehaviour(failing);
    Ads()->OpenAdInspector();
    Frames(1);
    EXPECT_EQ(StatusLine(), "Ad Inspector failed to open, error: " + MakeAdError(AdErrorCode::Internal).message);
}

TEST_F(AdsFixture, AMissingUnitTurnsItsFormatOffWithOneLogLine) {
    adSettings.erase("interstetialId");
    adSettings["rewardedVideoId"] = "";
    adSettings.erase("RewardedPlacementID");
    prefs.SetInt("isConsentYes", 1);
    BootReady();
    EXPECT_EQ(LogCount("\"ads.interstetialId\" is missing or empty"), 1);
    EXPECT_EQ(LogCount("\"ads.rewardedVideoId\" is missing or empty"), 1);
    EXPECT_EQ(LogCount("\"ads.RewardedPlacementID\" is missing or empty"), 1);
    EXPECT_TRUE(RequestsOf(AdFormat::Interstitial).empty());
    EXPECT_TRUE(RequestsOf(AdFormat::Rewarded).empty());
    EXPECT_EQ(RequestsOf(AdFormat::Banner).size(), 1u);

    Seconds(5.1f);
    EXPECT_EQ(FallbackLoads("Inter"), 1u);
    EXPECT_EQ(Fallback().Loads().size(), 1u);
    // Nothing to show anywhere: the player is told, nothing is granted, nothing crashes.
    EXPECT_FALSE(Ads()->ShowRewardedAd("freecash", 0));
    EXPECT_EQ(PopupText(), "Ad Not Available");
    Ads()->ShowKorvaInterstetial();
    EXPECT_TRUE(Sim().Shows().empty());
}

TEST_F(AdsFixture, MalformedTestDeviceIsLeftOut) {
    adSettings["testDeviceId"] = "not-a-device";
    BootReady();
    EXPECT_EQ(Sim().RequestConfigurations()[0].testDeviceIds, std::vector<std::string>{std::string(SimulatorTestDevice)});
    EXPECT_EQ(LogCount("\"ads.testDeviceId\" is not 32 upper-case hexadecimal digits"), 1);
}

TEST_F(AdsFixture, SecondManagerDestroysItselfAndTheFirstStays) {
    prefs.SetInt("isConsentYes", 1);
    BootReady();
    AdsManager* first = Ads();
    Seconds(5.2f);
    ASSERT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    engine.scenes().LoadScene(0);
    Frames(2);
    EXPECT_EQ(Ads(), first);
    EXPECT_EQ(engine.FindObjectsOfType<AdsManager>().size(), 1u);
}

}  // namespace
}  // namespace hw::test
