/*
 * Drives the rate-us popup from a small hand-built scene: the tests call CheckRateUS until the
 * panel shows, press a star or the close button, and look at the panel, the star sprites, the
 * stored "isRated" flag and the opened addresses. The popup counts the checks itself and returns
 * true on the fourth, then starts again from zero. Closing leaves the flag unset and the asking
 * goes on, while a rating sets it and ends the asking. Tests that ask again after a rating must
 * therefore delete the flag first.
 */
#include "game/widgets/SceneFixture.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "widgets/RateUS_Popup.h"

namespace hw::test {
namespace {

using nlohmann::json;

// The gameplay scene's rate-us popup: five star buttons bound with their counts, a close
// button and the postpone button.
json GameplayScene() {
    // The buttons go into the panel as children, while the popup component gets the same five as
    // "@id" references, in row order, so stars[0] is Star1.
    json stars = json::array(), starIds = json::array();
    for (int i = 1; i <= 5; ++i) {
        std::string id = "star" + std::to_string(i);
        starIds.push_back("@" + id);
        stars.push_back(
            {{"id", id},
             {"name", "Star" + std::to_string(i)},
             {"components",
              {{{"type", "Image"}},
               {{"type", "Button"},
                {"onClick",
                 {{{"target", "@rate"}, {"component", "RateUS_Popup"}, {"op", "btnRateClick"}, {"arg", i}}}}}}}});
    }
    // The panel starts hidden, so a test that sees it active knows that a check showed it.
    json panel = {{"id", "panel"}, {"name", "Panel"}, {"active", false}, {"children", stars}};
    panel["children"].push_back({{"id", "later"}, {"name", "Later"}});
    panel["children"].push_back(
        {{"name", "Close"},
         {"components",
          {{{"type", "Button"},
            {"onClick", {{{"target", "@rate"}, {"component", "RateUS_Popup"}, {"op", "btnNoClick"}}}}}}}});
    json rate = {{"id", "rate"},
                 {"name", "RateUs"},
                 {"components",
                  {{{"type", "RateUS_Popup"},
                    {"stars", starIds},
                    {"star", "starFull"},
                    {"starsCount", 4},
                    {"later", "@later"},
                    {"popUp", "@panel"}}}},
                 {"children", {panel}}};
    // The popup comes before Level on purpose: the test about leaving the scene during the load
    // needs an object that follows it.
    return {{"scene", "GamePlay"}, {"objects", {rate, {{"name", "Level"}}}}};
}

class RateUsPopupTest : public SceneFixture {
protected:
    RateUS_Popup* rate = nullptr;
    Sprite* full = nullptr;

    void SetUp() override {
        SceneFixture::SetUp();
        full = engine.assets.Add<Sprite>("starFull");
        // The expected store address is built from these two values.
        engine.config =
            Settings::Read({{"storeBaseUrl", "https://play.example.com"}, {"applicationId", "com.haulway.cargo"}});
        LoadScene(GameplayScene(), 2);
        rate = RateUS_Popup::instance.Get();
        ASSERT_NE(rate, nullptr);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        RateUS_Popup::instance.Reset();
    }

    // Goes down from the popup's own object, which also reaches the panel while it is hidden.
    SceneObject* PanelObject() { return rate->gameObject()->FindChild("Panel"); }
    SceneObject* LaterObject() { return PanelObject()->FindChild("Later"); }
    void Click(const std::string& child) {
        // The path lookup needs the panel to be showing, so a check must have returned true before
        // this is called.
        engine.Find("RateUs/Panel/" + child)->GetComponent<Button>()->Click();
        Frames(1);
    }
    // Checks until the popup shows; the number of checks it took.
    int ChecksUntilShown(int limit = 20) {
        // The count lives in the popup, so the answer is 4 only when it starts at 0. After two
        // earlier checks it would be 2.
        for (int i = 1; i <= limit; ++i)
            if (rate->CheckRateUS()) return i;
        return -1;
    }
};

TEST_F(RateUsPopupTest, ShowsOnEveryFourthCheckWhileThePlayerKeepsClosingIt) {
    // The popup has moved itself out of the loaded scene, which lets it outlive a scene change.
    EXPECT_EQ(rate->gameObject()->scene(), &engine.scenes().Persistent());
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(rate->CheckRateUS());
        EXPECT_FALSE(PanelObject()->activeSelf());
        EXPECT_TRUE(rate->CheckRateUS()) << "round " << round;
        EXPECT_TRUE(PanelObject()->activeSelf());
        // The count is back at zero as soon as the popup shows, before it is closed, so each round
        // needs the same four checks.
        EXPECT_EQ(rate->rateUScount, 0);
        Click("Close");
        EXPECT_FALSE(PanelObject()->activeSelf());
    }
    EXPECT_FALSE(prefs.HasKey("isRated"));
}

TEST_F(RateUsPopupTest, MovingOutOfTheSceneWhileItLoadsSkipsNoOtherObject) {
    // The popup has left the root list during the load, so Level is the last root. A load that
    // walked the shrinking list by position could pass over Level and leave it inactive.
    SceneObject* level = engine.scenes().ActiveScene()->Roots().back().get();
    ASSERT_EQ(level->name, "Level");
    EXPECT_TRUE(level->activeInHierarchy());
}

TEST_F(RateUsPopupTest, ThePostponeButtonAppearsTwoSecondsAfterThePopup) {
    // Switched on beforehand so that the check after showing proves the popup hides it, rather
    // than finding it hidden already.
    LaterObject()->SetActive(true);
    ASSERT_EQ(ChecksUntilShown(), 4);
    EXPECT_FALSE(LaterObject()->activeSelf());
    // 114 frames are 1.9 s and the next 12 make 2.1 s, so the two checks lie on either side of the
    // two-second mark with some room for rounding.
    Frames(114);
    EXPECT_FALSE(LaterObject()->activeSelf());
    Frames(12);
    EXPECT_TRUE(LaterObject()->activeSelf());
}

TEST_F(RateUsPopupTest, AnyRatingEndsTheAskingAndAHighOneOpensTheStorePage) {
    // The scene sets starsCount to 4, so the cases lie on both sides of that limit: 3 stars open
    // nothing, 4 open the page.
    struct Case {
        int stars;
        bool opensPage;
    } cases[] = {{1, false}, {3, false}, {4, true}, {5, true}};
    for (const Case& k : cases) {
        prefs.DeleteKey("isRated");
        // Cleared so that a filled star can only come from this case's click. With 3 stars,
        // indexes 0 to 2 become full and 3 and 4 stay null.
        for (int i = 0; i < 5; ++i) rate->stars[static_cast<size_t>(i)]->sprite = nullptr;
        // The list of opened addresses grows over the whole test, so each case compares with its
        // size before the click.
        size_t opened = engine.system.OpenedUrls().size();
        rate->rateUScount = 0;
        ASSERT_EQ(ChecksUntilShown(), 4);
        Click("Star" + std::to_string(k.stars));

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rate->stars[static_cast<size_t>(i)]->sprite, i < k.stars ? full : nullptr)
                << k.stars << " star " << i;
        EXPECT_EQ(engine.system.OpenedUrls().size(), opened + (k.opensPage ? 1 : 0)) << k.stars;
        if (k.opensPage) {
            EXPECT_EQ(engine.system.OpenedUrls().back(),
                      "https://play.example.com/store/apps/details?id=com.haulway.cargo");
        }
        EXPECT_EQ(prefs.GetInt("isRated", 0), 1) << k.stars;
        EXPECT_FALSE(PanelObject()->activeSelf());
        // Twenty checks without a showing, five times what an unrated popup would need.
        EXPECT_EQ(ChecksUntilShown(), -1) << "asked again after " << k.stars;
    }
}

TEST_F(RateUsPopupTest, ARatingFromAnEarlierRunKeepsItQuiet) {
    prefs.SetInt("isRated", 1);
    EXPECT_EQ(ChecksUntilShown(), -1);
    // A rated popup does not even count its checks.
    EXPECT_EQ(rate->rateUScount, 0);
}

TEST_F(RateUsPopupTest, TheStoreAddressComesFromTheSettingsEncoded) {
    engine.config.applicationId = "com.haulway cargo&beta";
    ASSERT_EQ(ChecksUntilShown(), 4);
    Click("Star5");
    ASSERT_FALSE(engine.system.OpenedUrls().empty());
    // The id holds a space and an ampersand, which unencoded would break the address or start a
    // second query parameter.
    EXPECT_EQ(engine.system.OpenedUrls().back(),
              "https://play.example.com/store/apps/details?id=" + SystemServices::UrlEncode("com.haulway cargo&beta"));
    EXPECT_EQ(engine.system.OpenedUrls().back().find(' '), std::string::npos);

    // Without a store address there is nothing to open, but the rating still counts.
    prefs.DeleteKey("isRated");
    engine.config = Settings();
    // The system services hold an application id of their own, so emptying the settings alone
    // would leave one in place.
    engine.system.applicationId.clear();
    ASSERT_EQ(ChecksUntilShown(), 4);
    size_t opened = engine.system.OpenedUrls().size();
    Click("Star5");
    EXPECT_EQ(engine.system.OpenedUrls().size(), opened);
    EXPECT_TRUE(log.Contains("storeBaseUrl"));
    EXPECT_EQ(prefs.GetInt("isRated", 0), 1);
}

TEST_F(RateUsPopupTest, ASecondCopyFromAReloadedSceneRemovesItselfAndTheCountGoesOn) {
    EXPECT_FALSE(rate->CheckRateUS());
    EXPECT_FALSE(rate->CheckRateUS());
    LoadScene(GameplayScene(), 2);  // the level is reloaded: its scene holds the popup again
    // The surplus copy is gone only after a frame has run, so the count of copies has to wait for
    // it.
    Frames(1);
    EXPECT_EQ(RateUS_Popup::instance.Get(), rate);
    int copies = 0;
    engine.VisitAll([&](SceneObject& o) { copies += o.GetComponent<RateUS_Popup>() ? 1 : 0; });
    EXPECT_EQ(copies, 1);
    EXPECT_NE(engine.Find("Level"), nullptr);
    // Two checks came before the reload, so this is the third; a popup that had started over would
    // not show on the next one.
    EXPECT_FALSE(rate->CheckRateUS());
    EXPECT_TRUE(rate->CheckRateUS());  // the 4th check of the run
}

TEST_F(RateUsPopupTest, StarCountsOutsideTheRowFillWhatThereIs) {
    // Called directly, without showing the panel: 9 fills all five stars, and -1 below fills none
    // but is still stored as a rating.
    rate->btnRateClick(9);
    for (auto& s : rate->stars) EXPECT_EQ(s->sprite, full);
    prefs.DeleteKey("isRated");
    for (auto& s : rate->stars) s->sprite = nullptr;
    rate->btnRateClick(-1);
    for (auto& s : rate->stars) EXPECT_EQ(s->sprite, nullptr);
    EXPECT_EQ(prefs.GetInt("isRated", 0), 1);
}

}  // namespace
}  // namespace hw::test
