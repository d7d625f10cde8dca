#include "game/ads/AdsFixture.h"

namespace hw::test {
namespace {

TEST_F(AdsFixture, FirstBannerIsRequestedOnceWithItsMessagesInOrder) {
    Boot();
    StatusLines();
    Frames(2);
    const std::vector<std::string> banner = {"Requesting Banner Ad.", "Id Assined Banner Ad.", "sized Banner Ad.",
                                             "events added Banner Ad.", "loaded Banner Ad."};
    auto lines = StatusLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Initialization complete");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6), banner);

    ASSERT_EQ(RequestsOf(AdFormat::Banner).size(), 1u);
    EXPECT_EQ(Ads()->bannerView->Size(), AdSize::Smart());
    EXPECT_EQ(Ads()->bannerView->Position(), AdPosition::Bottom);
    ResolveMain(AdFormat::Banner);
    Seconds(30);
    EXPECT_EQ(RequestsOf(AdFormat::Banner).size(), 1u);
    EXPECT_EQ(Sim().BannersOnScreen().size(), 1u);
}

TEST_F(AdsFixture, BannerPositionComesFromSceneData) {
    managerFields = {{"bannerPosition", 2}};
    BootReady();
    EXPECT_EQ(Ads()->bannerView->Position(), AdPosition::TopLeft);
    const auto first = Ads()->bannerView;
    Ads()->BannerLeft();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_EQ(Ads()->bannerView->Position(), AdPosition::TopLeft);
    EXPECT_EQ(Ads()->bannerView->Size(), AdSize::Smart());
}

TEST_F(AdsFixture, BannerEventsReachTheirOwnLists) {
    // Each list records itself by leaving a scene or a flag behind.
    managerFields = {
        {"OnAdFailedToLoadEvent", {{{"target", "@ads"}, {"component", "AdsManager"}, {"op", "PlayMenuCutScene"}}}},
        {"OnAdLoadedEvent_2", {{{"target", "@ads"}, {"component", "AdsManager"}, {"op", "LoadNextScene"}}}}};
    BootReady();
    Ads()->menuCutscenePlayed = false;
    ResolveMain(AdFormat::Banner, LoadOutcome::Fail(AdErrorCode::NoFill));
    EXPECT_TRUE(Ads()->IsMenuCutScenePlayed());
    EXPECT_EQ(RequestsOf(AdFormat::Banner).size(), 1u);  // not retried
    Ads()->RequestBanner_2();
    ResolveMain(AdFormat::Banner);
    Frames(1);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
}

// A panel carrying a banner component, enabled and disabled as the menu does.
class SecondBannerTest : public AdsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    SceneObject* Panel(const char* name) {
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent(engine.types.Create(GetParam()));
        return o;
    }
};

TEST_P(SecondBannerTest, OneSlotSharedByEveryCarryingPanel) {
    BootReady();
    ResolveMain(AdFormat::Banner);
    StatusLines();
    SceneObject* a = Panel("PanelA");
    EXPECT_EQ(StatusLines(), (std::vector<std::string>{"Requesting Banner Ad.", "Loading Banner Ad."}));
    auto first = Ads()->bannerView_2;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Size(), AdSize::FullBanner());
    EXPECT_EQ(first->Position(), AdPosition::BottomLeft);
    ResolveMain(AdFormat::Banner);

    // A second enable releases the first banner before the next one: one on screen at most.
    SceneObject* b = Panel("PanelB");
    EXPECT_TRUE(first->IsDestroyed());
    ResolveMain(AdFormat::Banner);
    EXPECT_EQ(Sim().BannersOnScreen().size(), 2u);  // the first banner and one second banner

    a->SetActive(false);  // the first panel to go takes the banner for both
    EXPECT_TRUE(Ads()->bannerView_2->IsDestroyed());
    EXPECT_FALSE(Ads()->bannerView->IsDestroyed());
    engine.Destroy(a);
    engine.Destroy(b);
    Frames(1);
    EXPECT_EQ(Sim().BannersOnScreen().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Carriers, SecondBannerTest, ::testing::Values("RectangleBanner", "DisplayNative"));

TEST_F(AdsFixture, BannerCarriersDoNothingWithoutAManager) {
    SceneObject* o = engine.CreateObject("Lonely");
    o->AddComponent(engine.types.Create("RectangleBanner"));
    o->SetActive(false);
    o->SetActive(true);
    engine.Destroy(o);
    Frames(1);
    EXPECT_EQ(AdsManager::Instance.Get(), nullptr);
}

}  // namespace
}  // namespace hw::test

namespace hw::test {
namespace {

TEST_F(AdsFixture, MainNetworkAnswersWaitForTheGameThread) {
    BootReady();
    ResolveMain(AdFormat::Banner);
    Ads()->OpenAdInspector();
    const std::string before = StatusLine();
    // The answer arrives on the network's own thread: it may only queue work for the game's.
    Ads()->Services()->Tick();
    EXPECT_EQ(StatusLine(), before);
    EXPECT_GT(Ads()->Services()->Executor()->Pending(), 0u);
    Frames(1);
    EXPECT_EQ(StatusLine(), "Ad Inspector closed.");
}

}  // namespace
}  // namespace hw::test
