#include "game/ads/AdsFixture.h"

namespace hw::test {
namespace {

enum class Choice { None, Accept, Refuse };

using MetaData = std::vector<RecordedMetaData>;

// What the fallback network hears before the question is answered.
const MetaData Restrictive = {{"gdpr", "consent", "false"}, {"privacy", "consent", "false"}};

// One row of the privacy table: an answer to the age (and consent) question, what it stores,
// and the form every later request carries on both networks.
struct PrivacyCase {
    const char* name;
    float age;
    Choice choice;
    AgeBand band;
    bool consent;
    ChildDirectedTag tag;
    bool personalised;      // the keyword instead of "npa" = "1"
    MetaData metadata;      // what the answer tells the fallback network
    bool placementsLoaded;  // the fallback placements are asked for 10 s after the answer
};

// Test names say which case ran; the bytes of the case say nothing.
void PrintTo(const PrivacyCase& c, std::ostream* os) { *os << c.name; }

const PrivacyCase PrivacyCases[] = {
    {"Twelve",
     12,
     Choice::None,
     AgeBand::Child,
     false,
     ChildDirectedTag::True,
     false,
     {{"privacy", "consent", "false"}},
     false},
    {"Thirteen",
     13,
     Choice::None,
     AgeBand::Teen,
     false,
     ChildDirectedTag::False,
     false,
     {{"privacy", "consent", "false"}},
     false},
    {"Fifteen",
     15,
     Choice::None,
     AgeBand::Teen,
     false,
     ChildDirectedTag::False,
     false,
     {{"privacy", "consent", "false"}},
     false},
    {"SixteenRefuses",
     16,
     Choice::Refuse,
     AgeBand::Adult,
     false,
     ChildDirectedTag::False,
     false,
     {{"gdpr", "consent", "false"}, {"privacy", "consent", "true"}},
     true},
    {"SixteenAccepts",
     16,
     Choice::Accept,
     AgeBand::Adult,
     true,
     ChildDirectedTag::False,
     true,
     {{"gdpr", "consent", "true"}},
     true},
    {"FortyAccepts",
     40,
     Choice::Accept,
     AgeBand::Adult,
     true,
     ChildDirectedTag::False,
     true,
     {{"gdpr", "consent", "true"}},
     true},
};

class PrivacyTableTest : public AdsFixture, public ::testing::WithParamInterface<PrivacyCase> {
protected:
    // Asks one main-network request of every format and checks the form each carries.
    void ExpectEveryFormat(ChildDirectedTag tag, bool personalised, const std::string& when) {
        const size_t before = Sim().Requests().size();
        Ads()->RequestBanner();
        Ads()->RequestInterstitial();
        Ads()->RequestAndLoadRewardedAd();
        Ads()->RequestAndLoadAppOpenAd();
        const auto all = Sim().Requests();
        ASSERT_EQ(all.size(), before + 4) << when;
        for (size_t i = before; i < all.size(); ++i) ExpectForm(all[i], tag, personalised, when);
    }
    static void ExpectForm(const RecordedAdRequest& r, ChildDirectedTag tag, bool personalised,
                           const std::string& when) {
        const std::string what = when + ", " + std::string(AdFormatName(r.format));
        EXPECT_EQ(r.childDirected, tag) << what;
        if (personalised) {
            EXPECT_TRUE(r.request.extras.empty()) << what;
            EXPECT_EQ(r.request.keywords, std::vector<std::string>{"trucks"}) << what;
        } else {
            EXPECT_EQ(r.request.extras, (std::map<std::string, std::string>{{"npa", "1"}})) << what;
            EXPECT_TRUE(r.request.keywords.empty()) << what;
        }
    }
};

TEST_P(PrivacyTableTest, FirstStartAsksAndEveryRequestCarriesTheAnswer) {
    const PrivacyCase& c = GetParam();
    BootReady();
    ASSERT_TRUE(engine.Find("Canvas/AgePanel"));
    // Before the answer: the most restrictive form, on both networks.
    ASSERT_EQ(Sim().Requests().size(), 4u);
    for (const auto& r : Sim().Requests()) ExpectForm(r, ChildDirectedTag::True, false, "before the answer");
    EXPECT_EQ(Fallback().MetaData(), Restrictive);
    // An app-open ad that loads now waits: nothing full-screen over the age panel.
    ResolveMain(AdFormat::AppOpen);
    Ads()->ShowKorvaInterstetial();
    ResolveMain(AdFormat::Interstitial);
    Ads()->ShowKorvaInterstetial();
    EXPECT_FALSE(Ads()->Services()->IsShowingFullScreen());
    EXPECT_EQ(engine.time.timeScale, 1.0f);

    SetAge(c.age);
    Ads()->CheckAge();
    if (c.choice != Choice::None) {
        ASSERT_TRUE(engine.Find("Canvas/ConsentPopup"));
        Frames(2);
        EXPECT_FALSE(Ads()->Services()->IsShowingFullScreen());  // nor over the consent popup
        EXPECT_FALSE(prefs.HasKey("ageBand"));
        c.choice == Choice::Accept ? Ads()->AcceptConsent() : Ads()->RejectConsent();
    }
    EXPECT_EQ(prefs.GetInt("ageBand", -1), static_cast<int>(c.band));
    EXPECT_EQ(prefs.GetInt("isConsentYes", -1), c.consent ? 1 : 0);
    MetaData sent = Restrictive;
    sent.insert(sent.end(), c.metadata.begin(), c.metadata.end());
    EXPECT_EQ(Fallback().MetaData(), sent);

    // The menu: the app-open ad that waited comes up now, once.
    Frames(2);
    ASSERT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    EXPECT_EQ(ShowsOf(AdFormat::AppOpen), 1u);
    Sim().Finish(AdShowEnd::Completed);
    Frames(2);
    ExpectEveryFormat(c.tag, c.personalised, "after the answer");

    Seconds(10.2f);
    EXPECT_EQ(FallbackLoads("Inter"), c.placementsLoaded ? 1u : 0u);
    EXPECT_EQ(FallbackLoads("Reward"), c.placementsLoaded ? 1u : 0u);
}

TEST_P(PrivacyTableTest, LaterStartAppliesTheStoredAnswerBeforeTheFirstRequest) {
    const PrivacyCase& c = GetParam();
    StoreAnswer(c.band, c.consent);
    BootReady();
    EXPECT_FALSE(engine.Find("Canvas/AgePanel"));
    EXPECT_FALSE(engine.Find("Canvas/ConsentPopup"));
    // The fallback network hears the first answer's metadata before it is started at all.
    EXPECT_EQ(Fallback().MetaData(), c.metadata);
    ASSERT_EQ(Sim().Requests().size(), 4u);
    for (const auto& r : Sim().Requests()) ExpectForm(r, c.tag, c.personalised, "start-up");

    Seconds(4.9f);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "Splash");
    Seconds(0.2f);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    EXPECT_EQ(FallbackLoads("Inter"), 1u);
    EXPECT_EQ(FallbackLoads("Reward"), 1u);
    EXPECT_EQ(Fallback().MetaData(), c.metadata);  // nothing more, nothing else
    ExpectEveryFormat(c.tag, c.personalised, "in the menu");

    // The ad test screen's list names each request with the form it carried.
    const auto& recent = Ads()->RecentRequests();
    ASSERT_GE(recent.size(), 2u);
    PrivacyForm form = AdsConsent::FormOf(AdsConsent::Answer{c.band, c.consent});
    EXPECT_EQ(recent.back().network, "Korva");
    EXPECT_EQ(recent.back().format, "app-open");
    EXPECT_EQ(recent.back().form, form.MainText());
    EXPECT_EQ(LogCount("ad request: Velto rewarded (" + form.FallbackText() + ")"), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, PrivacyTableTest, ::testing::ValuesIn(PrivacyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored answer that cannot stand: requests go out in the most restrictive form, the log
// says why, and the question comes again; answered, it is not asked on the next start.
struct UnsoundCase {
    const char* name;
    std::optional<int> band, consent;
    const char* logLine;
};

void PrintTo(const UnsoundCase& c, std::ostream* os) { *os << c.name; }

const UnsoundCase UnsoundCases[] = {
    {"FromBeforeTheAgeBand", std::nullopt, 1, "the saved answer has no age band"},
    {"BandOutOfRange", 7, 1, "the saved age band 7 is out of range"},
    {"ConsentOutOfRange", 3, 5, "the saved consent 5 is not 0 or 1"},
    {"ConsentUnder16", 1, 1, "the saved consent comes with an age band under 16"},
};

class UnsoundAnswerTest : public AdsFixture, public ::testing::WithParamInterface<UnsoundCase> {};

TEST_P(UnsoundAnswerTest, IsRestrictiveAndAskedAgain) {
    const UnsoundCase& c = GetParam();
    if (c.band) prefs.SetInt("ageBand", *c.band);
    if (c.consent) prefs.SetInt("isConsentYes", *c.consent);
    BootReady();
    EXPECT_EQ(LogCount(c.logLine), 1);
    EXPECT_TRUE(engine.Find("Canvas/AgePanel"));
    EXPECT_EQ(Fallback().MetaData(), Restrictive);
    for (const auto& r : Sim().Requests()) {
        EXPECT_EQ(r.childDirected, ChildDirectedTag::True);
        EXPECT_EQ(r.request.extras.count("npa"), 1u);
    }
    Seconds(5.2f);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "Splash");  // waits for the answer
    SetAge(40);
    Ads()->CheckAge();
    Ads()->AcceptConsent();
    EXPECT_EQ(AdsConsent::Stored(prefs), (AdsConsent::Answer{AgeBand::Adult, true}));
}

INSTANTIATE_TEST_SUITE_P(Saves, UnsoundAnswerTest, ::testing::ValuesIn(UnsoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings' privacy choices: each applies to the very next request on both networks.
TEST_F(AdsFixture, PrivacyChoicesChangeTheNextRequestOnBothNetworks) {
    StoreAnswer(AgeBand::Adult, true);
    BootReady();
    auto last = [&](AdFormat f) { return RequestsOf(f).back(); };
    auto metadataSince = [&](size_t from) {
        const auto& all = Fallback().MetaData();
        return MetaData(all.begin() + static_cast<long>(from), all.end());
    };
    EXPECT_TRUE(Ads()->AsksConsent());

    size_t sent = Fallback().MetaData().size();
    Ads()->ChangeConsent(false);  // withdrawn
    Ads()->RequestInterstitial();
    EXPECT_EQ(last(AdFormat::Interstitial).request.extras.count("npa"), 1u);
    EXPECT_TRUE(last(AdFormat::Interstitial).request.keywords.empty());
    EXPECT_EQ(last(AdFormat::Interstitial).childDirected, ChildDirectedTag::False);
    EXPECT_EQ(metadataSince(sent), (MetaData{{"gdpr", "consent", "false"}, {"privacy", "consent", "true"}}));
    EXPECT_EQ(prefs.GetInt("isConsentYes", -1), 0);
    EXPECT_EQ(Ads()->DescribePrivacy(), "16 or over, ads not personalised");

    sent = Fallback().MetaData().size();
    Ads()->ChangeAgeBand(1);  // a child after all
    Ads()->RequestBanner();
    EXPECT_EQ(last(AdFormat::Banner).childDirected, ChildDirectedTag::True);
    EXPECT_EQ(last(AdFormat::Banner).request.extras.count("npa"), 1u);
    EXPECT_EQ(metadataSince(sent), (MetaData{{"privacy", "consent", "false"}}));
    EXPECT_FALSE(Ads()->AsksConsent());
    EXPECT_EQ(Ads()->DescribePrivacy(), "under 13");
    // A child gives no consent, whatever asks.
    Ads()->ChangeConsent(true);
    EXPECT_EQ(prefs.GetInt("isConsentYes", -1), 0);
    EXPECT_EQ(LogCount("consent is asked only from players of 16 or over"), 1);
    Ads()->ChangeAgeBand(0);
    EXPECT_EQ(LogCount("privacy: no age band 0"), 1);
    EXPECT_EQ(prefs.GetInt("ageBand", -1), 1);

    Ads()->ChangeAgeBand(3);  // 16 or over again: asked afresh, not personalised until given
    EXPECT_TRUE(Ads()->AsksConsent());
    EXPECT_EQ(prefs.GetInt("isConsentYes", -1), 0);
    Ads()->ChangeConsent(true);
    Ads()->RequestAndLoadRewardedAd();
    EXPECT_EQ(last(AdFormat::Rewarded).request.keywords, std::vector<std::string>{"trucks"});
    EXPECT_EQ(last(AdFormat::Rewarded).childDirected, ChildDirectedTag::False);
    EXPECT_EQ(Fallback().MetaData().back(), (RecordedMetaData{"gdpr", "consent", "true"}));

    // The fallback network's next load is told the same, and the choice holds on a later start.
    Ads()->LoadAdRewarded();
    EXPECT_EQ(LogCount("ad request: Velto rewarded (gdpr consent=true)"), 1);
    EXPECT_EQ(AdsConsent::Stored(prefs), (AdsConsent::Answer{AgeBand::Adult, true}));
}

// The form a request carries follows the save even when something else wrote it (a script, a
// second window on the same save): it is read again with every request, however it changed.
TEST_F(AdsFixture, ARequestCarriesTheSavedAnswerWhoeverWroteIt) {
    StoreAnswer(AgeBand::Adult, true);
    BootReady();
    struct Step {
        std::optional<int> band, consent;  // none: the key is removed
        bool personalised;
        const char* logged;
    };
    const std::vector<Step> steps = {
        {3, 1, true, "(child-directed false, keyword)"},
        {3, 0, false, "(child-directed false, npa=1)"},
        {1, 0, false, "(child-directed true, npa=1)"},
        {3, 1, true, "(child-directed false, keyword)"},
        {std::nullopt, std::nullopt, false, "(child-directed true, npa=1)"},
        {2, 7, false, "(child-directed true, npa=1)"},  // unsound: the most restrictive form
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.logged) + (step.band ? "" : " (keys removed)"));
        for (auto [key, value] : {std::pair{"ageBand", step.band}, std::pair{"isConsentYes", step.consent}}) {
            if (value)
                prefs.SetInt(key, *value);
            else
                prefs.DeleteKey(key);
        }
        log.ClearCaptured();
        Ads()->RequestInterstitial();
        const AdRequest request = RequestsOf(AdFormat::Interstitial).back().request;
        EXPECT_EQ(request.keywords.empty(), !step.personalised);
        EXPECT_EQ(request.extras.count("npa"), step.personalised ? 0u : 1u);
        EXPECT_EQ(LogCount(std::string("ad request: Korva interstitial ") + step.logged), 1);
    }
}

// An app-open ad that loaded while the question was up and is too old by the menu is dropped.
TEST_F(AdsFixture, AnAppOpenAdThatExpiredWhileTheQuestionWasUpIsDropped) {
    BootReady();
    ResolveMain(AdFormat::AppOpen);
    engine.Frame(5 * 3600.0f);  // the player leaves the age panel up for five hours
    SetAge(30);
    Ads()->CheckAge();
    Ads()->RejectConsent();
    Frames(3);
    ASSERT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    EXPECT_EQ(ShowsOf(AdFormat::AppOpen), 0u);
    EXPECT_EQ(Ads()->AppOpenAd(), nullptr);
    EXPECT_EQ(LogCount("AppOpenAd expired while the age question was open: dropped"), 1);
}

TEST_F(AdsFixture, FirstStartInitialisesBothNetworks) {
    BootReady();
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_TRUE(engine.system.keepScreenAwake);
    // The fallback network once, without a listener; the main one with the test devices.
    ASSERT_EQ(Fallback().Initializations().size(), 1u);
    EXPECT_FALSE(Fallback().Initializations()[0].withListener);
    EXPECT_EQ(Fallback().Initializations()[0].gameId, "7007");
    EXPECT_TRUE(Fallback().Initializations()[0].testMode);
    EXPECT_EQ(Sim().PauseOnBackground(), std::optional<bool>(true));
    ASSERT_EQ(Sim().RequestConfigurations().size(), 1u);
    EXPECT_EQ(Sim().RequestConfigurations()[0],
              (RequestConfiguration{ChildDirectedTag::True,
                                    {std::string(SimulatorTestDevice), "0123456789ABCDEF0123456789ABCDEF"}}));

    EXPECT_EQ(StatusLine(), "Requesting App Open Ad.");
    EXPECT_EQ(Ads()->statusText->color, (Color{1, 1, 1, 1}));
    std::vector<AdFormat> order;
    for (const auto& r : Sim().Requests()) order.push_back(r.format);
    EXPECT_EQ(order,
              (std::vector<AdFormat>{AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}));
    EXPECT_EQ(RequestsOf(AdFormat::AppOpen)[0].orientation, std::optional(ScreenOrientation::LandscapeLeft));

    // Left unanswered, the start-up scene stays.
    Seconds(6);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "Splash");
}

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
    Ads()->menuCutscenePlayed = true;  // as scene data might leave it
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
    EXPECT_EQ(engine.system.OpenedUrls(),
              (std::vector<std::string>{"https://example.com/b", "https://example.com/privacy"}));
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
    StoreAnswer(AgeBand::Adult, true);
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

// An identifier in the settings that cannot be one is refused at start-up, naming its key: the
// ads that need it stay off and everything else goes on.
TEST_F(AdsFixture, AMalformedIdentifierIsRefusedWithItsKeyNamed) {
    adSettings["bannerId"] = "banner";                     // no publisher, no unit
    adSettings["interstetialId"] = "test-123/0000000003";  // publisher number too short
    adSettings["rewardedVideoId"] = 42;                    // not text
    adSettings["veltoAdId"] = "7007; rm -rf";              // not digits
    adSettings["RewardedPlacementID"] = "Reward Video";    // a space
    StoreAnswer(AgeBand::Adult, true);
    BootReady();
    EXPECT_EQ(LogCount("\"ads.bannerId\" is not a unit identifier"), 1);
    EXPECT_EQ(LogCount("\"ads.interstetialId\" is not a unit identifier"), 1);
    EXPECT_EQ(LogCount("\"ads.rewardedVideoId\" is not text"), 1);
    EXPECT_EQ(LogCount("\"ads.veltoAdId\" is not digits"), 1);
    EXPECT_EQ(LogCount("\"ads.RewardedPlacementID\" is not a placement name"), 1);
    EXPECT_TRUE(RequestsOf(AdFormat::Banner).empty());
    EXPECT_TRUE(RequestsOf(AdFormat::Interstitial).empty());
    EXPECT_TRUE(RequestsOf(AdFormat::Rewarded).empty());
    EXPECT_EQ(RequestsOf(AdFormat::AppOpen).size(), 1u);  // well formed: still asked for
    Seconds(5.2f);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    EXPECT_TRUE(Fallback().Loads().empty());
    EXPECT_FALSE(Ads()->ShowRewardedAd("freecash", 0));
}

TEST_F(AdsFixture, MalformedTestDeviceIsLeftOut) {
    adSettings["testDeviceId"] = "not-a-device";
    BootReady();
    EXPECT_EQ(Sim().RequestConfigurations()[0].testDeviceIds,
              std::vector<std::string>{std::string(SimulatorTestDevice)});
    EXPECT_EQ(LogCount("\"ads.testDeviceId\" is not 32 upper-case hexadecimal digits"), 1);
}

TEST_F(AdsFixture, SecondManagerDestroysItselfAndTheFirstStays) {
    StoreAnswer(AgeBand::Adult, true);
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
