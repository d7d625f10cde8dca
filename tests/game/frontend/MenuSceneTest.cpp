/*
 * Plays the real menu scene and checks which panels are active, what is saved, how game time runs
 * and what is asked of the ad manager and the system. Tests load or restart the menu, act through
 * clicks, the back key or direct calls on MenuScene, and let frames run before looking. Ad calls
 * are read from a FakeAds service, which a test adds itself when it needs one. A second fixture at
 * the end reads the button bindings in the loaded scene and compares them with the levels, packs
 * and offers they stand for.
 */
#include "MenuFixture.h"

#include "platform/render/Texture.h"

namespace hw::test {

class MenuSceneTest : public MenuFixture {
protected:
    Sprite* on = nullptr;
    Sprite* off = nullptr;

    // The real scene ships without toggle pictures; give it two before it starts.
    void LoadMenuWithSprites() {
        on = engine->assets.Add<Sprite>("sound_on");
        off = engine->assets.Add<Sprite>("sound_off");
        engine->scenes().LoadNow(1);
        // The pictures must be in place between the load and the first frame, because that frame
        // runs the menu's Start, which picks the one to show. Index 0 is sound on, index 1 sound
        // off.
        Menu().MusicSoundOnOff = {on, off};
        Frames(1);
    }
    Sprite* ToggleShows() { return Menu().Musicbtn->sprite; }
};

TEST_F(MenuSceneTest, FirstStartShowsTheMenuWithSoundOn) {
    LoadMenuWithSprites();
    // Reading with -1 as the default tells a saved 0 from a missing key, so this also proves that
    // the first start writes both values. For music, 0 means sound on.
    EXPECT_EQ(prefs.GetInt("isLevelSelection", -1), 0);
    EXPECT_EQ(prefs.GetInt("music", -1), 0);
    EXPECT_TRUE(Active("Canvas/MenuPanel"));
    for (const char* p : {"Canvas/LevelSelectionPanel", "Canvas/SettingPanel", "Canvas/QuitPanel",
                          "Canvas/LoadingPanel", "Canvas/StorePanel", "StoreElements"})
        EXPECT_FALSE(Active(p)) << p;
    EXPECT_TRUE(Menu().isMusic);
    EXPECT_EQ(ToggleShows(), on);
    EXPECT_FALSE(engine->audio.paused);
    EXPECT_TRUE(LogHas("DailyReward: "));
}

TEST_F(MenuSceneTest, ReturningAfterTheLastLevelOpensLevelSelectionOnce) {
    prefs.SetInt("isLevelSelection", 1);
    // The time scale belongs to the engine and not to a scene, so the menu has to put it back to 1
    // itself or it would all but stand still.
    engine->time.timeScale = 0.000001f;  // left by the gameplay scene
    LoadMenu();
    EXPECT_TRUE(Active("Canvas/LevelSelectionPanel"));
    EXPECT_FALSE(Active("Canvas/MenuPanel"));
    EXPECT_EQ(prefs.GetInt("isLevelSelection", -1), 0);
    EXPECT_EQ(engine->time.timeScale, 1.0f);
    // The request was cleared by the first visit, so a second start on the same save lands on the
    // main menu.
    Restart();
    EXPECT_TRUE(Active("Canvas/MenuPanel"));
    EXPECT_FALSE(Active("Canvas/LevelSelectionPanel"));
}

TEST_F(MenuSceneTest, StartingWithSoundOffShowsOffAndTheFirstTapTurnsItOn) {
    prefs.SetInt("music", 1);
    LoadMenuWithSprites();
    EXPECT_FALSE(Menu().isMusic);
    EXPECT_EQ(ToggleShows(), off);
    EXPECT_TRUE(engine->audio.paused);

    Menu().OnClickSetting();
    Frames(1);
    // The toggle has to follow the saved state. If it assumed sound on at the start, this first
    // tap would save 1 again and seem to do nothing.
    Click("Canvas/SettingPanel/MusicButton");
    EXPECT_EQ(prefs.GetInt("music", -1), 0);
    EXPECT_EQ(ToggleShows(), on);
    EXPECT_FALSE(engine->audio.paused);
    Click("Canvas/SettingPanel/MusicButton");
    EXPECT_EQ(prefs.GetInt("music", -1), 1);
    EXPECT_EQ(ToggleShows(), off);
    EXPECT_TRUE(engine->audio.paused);
}

TEST_F(MenuSceneTest, BackKeyOnEachPanel) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::vector<const char*> activeAfter;
        std::vector<const char*> inactiveAfter;
        // Expected after the back key: 0 while the quit dialog is open, 1 everywhere else.
        float timeScale;
    };
    std::vector<Case> cases = {
        {"menu", [] {}, {"Canvas/QuitPanel"}, {"Canvas/MenuPanel"}, 0.0f},
        {"quit", [this] { PressBack(); }, {"Canvas/MenuPanel"}, {"Canvas/QuitPanel"}, 1.0f},
        {"settings",
         [this] { Click("Canvas/MenuPanel/SettingsButton"); },
         {"Canvas/MenuPanel"},
         {"Canvas/SettingPanel"},
         1.0f},
        {"store message",
         [this] {
             // One press may close only the message; the store behind it stays open and the menu
             // stays hidden.
             Click("Canvas/MenuPanel/GarageButton");
             StoreManager::instance->AddCashWatchVideo();
             Frames(1);
         },
         {"Canvas/StorePanel"},
         {"Canvas/StorePanel/DialoguePanel", "Canvas/MenuPanel"},
         1.0f},
        {"level selection",
         [] { MenuScene::instance->ShowLevelSelection(); },
         {"Canvas/LevelSelectionPanel"},
         {"Canvas/MenuPanel", "Canvas/QuitPanel"},
         1.0f},
    };
    for (const Case& c : cases) {
        // Every case needs a new menu, since the one before leaves its own panel open, or time
        // stopped in the first case.
        Restart();
        c.open();
        Frames(1);
        PressBack();
        for (const char* p : c.activeAfter) EXPECT_TRUE(Active(p)) << c.name << ": " << p;
        for (const char* p : c.inactiveAfter) EXPECT_FALSE(Active(p)) << c.name << ": " << p;
        EXPECT_EQ(engine->time.timeScale, c.timeScale) << c.name;
    }
}

TEST_F(MenuSceneTest, QuitDialogHoldsTimeUntilTheMenuReturns) {
    LoadMenu();
    FakeAds* ads = AddService<FakeAds>("Ads");
    Click("Canvas/MenuPanel/QuitButton");
    EXPECT_EQ(engine->time.timeScale, 0.0f);
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowVeltoVideoAd"});
    // Game time stands still: a message of the store would never close.
    double before = engine->time.time;
    // 120 frames run, yet the game clock does not move, because each step is multiplied by a time
    // scale of 0.
    Seconds(2);
    EXPECT_EQ(engine->time.time, before);
    // Asked again while open: still one dialog, time still held.
    Menu().ShowQuit();
    EXPECT_EQ(engine->time.timeScale, 0.0f);

    // The shop is opened on top of the dialog to show that No closes both and leaves just the
    // menu.
    Menu().OnClickShop();
    Menu().OnClickNO();
    EXPECT_EQ(engine->time.timeScale, 1.0f);
    EXPECT_TRUE(Active("Canvas/MenuPanel"));
    EXPECT_FALSE(Active("Canvas/QuitPanel"));
    EXPECT_FALSE(Active("Canvas/ShopPanel"));

    Click("Canvas/MenuPanel/QuitButton");
    Click("Canvas/QuitPanel/YesButton");
    EXPECT_TRUE(engine->system.QuitRequested());
}

TEST_F(MenuSceneTest, PlayShowsAnAdAndOpensTheStore) {
    LoadMenu();
    Click("Canvas/MenuPanel/PlayButton");  // without an ad manager the menu still works
    EXPECT_TRUE(Active("Canvas/StorePanel"));
    // Back to the menu by a direct call, so that Play can be clicked a second time, now with an ad
    // manager present.
    Menu().ShowMenu();
    Frames(1);
    FakeAds* ads = AddService<FakeAds>("Ads");
    Click("Canvas/MenuPanel/PlayButton");
    // Only the second click is recorded, as the service did not exist at the first.
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowKorvaInterstetial"});
    EXPECT_TRUE(Active("Canvas/StorePanel"));
    EXPECT_TRUE(Active("StoreElements"));
    // The main camera is off while the store's own objects are on, and the back button swaps them
    // again.
    EXPECT_FALSE(Active("MainCamera"));
    Frames(2);
    EXPECT_FALSE(Active("Canvas/MenuPanel"));

    Click("Canvas/StorePanel/BackButton");
    EXPECT_TRUE(Active("Canvas/MenuPanel"));
    EXPECT_TRUE(Active("MainCamera"));
    EXPECT_FALSE(Active("StoreElements"));
}

TEST_F(MenuSceneTest, LinksComeFromTheSettings) {
    LoadMenu();
    Click("Canvas/MenuPanel/RateUsButton");
    Click("Canvas/MenuPanel/PrivacyButton");
    Click("Canvas/MenuPanel/MoreGamesButton");
    // The rating link is joined from the base address and the application id, whose space has to
    // become %20; the other two are opened as configured.
    EXPECT_EQ(
        engine->system.OpenedUrls(),
        (std::vector<std::string>{"https://store.example.com/store/apps/details?id=com.haulway.cargo%20truck",
                                  "https://www.example.com/privacy", "https://store.example.com/dev?id=Haulway"}));

    engine->config = Settings();
    Menu().OnClicRateUs();
    Menu().OnClickPrivacy();
    // Still the three links from the clicks above: with empty settings neither call opens
    // anything, and the missing privacy setting is named in the log.
    EXPECT_EQ(engine->system.OpenedUrls().size(), 3u);
    EXPECT_TRUE(LogHas("privacyPolicyUrl"));
}

TEST_F(MenuSceneTest, VideoButtonsGoToTheAdManager) {
    LoadMenu();
    Menu().FreeCash();  // no ad manager: nothing happens
    FakeAds* ads = AddService<FakeAds>("Ads");
    Click("Canvas/MenuPanel/FreeCashButton");
    Click("Canvas/MenuPanel/CrossPromo2");
    // Promo buttons are numbered from 1 in the scene but passed on from 0, so CrossPromo2 asks for
    // link 1.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"ShowRewardedAd freecash 0", "OpenCrossPromoLink 1"}));
}

TEST_F(MenuSceneTest, CancelOnTheCoinPurchaseReturnsWhereThePlayerCameFrom) {
    struct Case {
        const char* from;
        std::function<void(MenuScene&)> open;
        const char* back;
    };
    // Each row opens a different screen first; the purchase panel has to remember it, as the same
    // Cancel button leads back to all three.
    for (const Case& c : {Case{"store", [](MenuScene& m) { m.OnclickStore(); }, "Canvas/StorePanel"},
                          Case{"levels", [](MenuScene& m) { m.ShowLevelSelection(); }, "Canvas/LevelSelectionPanel"},
                          Case{"shop", [](MenuScene& m) { m.OnClickShop(); }, "Canvas/ShopPanel"}}) {
        Restart();
        c.open(Menu());
        // The message is switched on by hand, which spares the test a purchase that fails for lack
        // of coins.
        Menu().NotEnoughCoins->SetActive(true);
        Frames(1);
        Click("Canvas/NotEnoughCoins/YesButton");
        EXPECT_TRUE(Active("Canvas/PurchasePanel")) << c.from;
        EXPECT_FALSE(Active("Canvas/NotEnoughCoins")) << c.from;
        Click("Canvas/PurchasePanel/CancelButton");
        EXPECT_FALSE(Active("Canvas/PurchasePanel")) << c.from;
        EXPECT_TRUE(Active(c.back)) << c.from;
        // For the shop row this panel is the expected way back, so it may only be required closed
        // for the other two.
        if (std::string(c.from) != "shop") {
            EXPECT_FALSE(Active("Canvas/ShopPanel")) << c.from;
        }
    }
}

TEST_F(MenuSceneTest, PanelActivityShowsExactlyTheFlaggedPanels) {
    LoadMenu();
    // The order must match the parameters of PanelActivity, since position i in this list is
    // checked against flag i.
    const char* panels[] = {"Canvas/MenuPanel", "Canvas/SettingPanel", "Canvas/LevelSelectionPanel",
                            "Canvas/QuitPanel", "Canvas/LoadingPanel", "Canvas/StorePanel"};
    for (int shown = 0; shown < 6; ++shown) {
        bool f[6] = {};
        f[shown] = true;
        Menu().PanelActivity(f[0], f[1], f[2], f[3], f[4], f[5]);
        // No frame runs in between, so the panels have to switch within the call itself. Checking
        // all six each time also catches one left open from the round before.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Active(panels[i]), i == shown) << panels[shown] << " / " << panels[i];
    }
}

}  // namespace hw::test

namespace hw::test {

// The menu scene's data as shipped: every button calls what its place on screen promises.
class MenuSceneDataTest : public MenuFixture {
protected:
    // Gives null for a missing object, a missing button, or a click list without exactly one
    // entry, so a button wired twice fails like one not wired at all. The pointer leads into the
    // button's own list and lasts only as long as that list is unchanged.
    static const EventBinding* Binding(SceneObject* o) {
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && b->onClick.bindings.size() == 1 ? &b->onClick.bindings[0] : nullptr;
    }
};

TEST_F(MenuSceneDataTest, LevelButtonsPassTheirOwnLevelNumbers) {
    LoadMenu();
    struct Case {
        SceneObject* panel;
        int first;
    };
    // Winter numbers continue after summer, so its tiles must pass 16 to 30. A tile passing 1 to
    // 15 there would start a summer level.
    for (Case c : {Case{Levels().levelspanel.Get(), 1}, Case{Levels().levelspanel2.Get(), 16}}) {
        ASSERT_EQ(c.panel->childCount(), 15);
        for (int i = 0; i < 15; ++i) {
            const EventBinding* b = Binding(c.panel->GetChild(i));
            ASSERT_NE(b, nullptr) << c.first + i;
            EXPECT_EQ(b->op, "OnClickLevel");
            ASSERT_TRUE(b->arg.Is<int>());
            EXPECT_EQ(b->arg.As<int>(), c.first + i);
            // Locked until progress opens it: the look comes from the scene.
            if (i > 0) {
                EXPECT_FALSE(c.panel->GetChild(i)->GetComponent<Button>()->interactable()) << c.first + i;
            }
        }
    }
}

TEST_F(MenuSceneDataTest, PackButtonsAndOfferButtonsMatchTheirData) {
    LoadMenu();
    SceneObject* purchase = Menu().PurchasePanel.Get();
    int packs = 0;
    for (int i = 0; i < purchase->childCount(); ++i) {
        const EventBinding* b = Binding(purchase->GetChild(i));
        // Other buttons on the panel, such as Cancel, are passed over; only those that pick a pack
        // are counted.
        if (!b || b->op != "OnClickInApp") continue;
        ASSERT_TRUE(b->arg.Is<int>());
        // Pack buttons must stand in pack order: the first one found passes 0, the next 1, and so
        // on. A swapped pair would credit videos to the wrong pack.
        EXPECT_EQ(b->arg.As<int>(), packs) << purchase->GetChild(i)->name;
        EXPECT_LT(b->arg.As<int>(), Packs().PackCount());
        ++packs;
    }
    // Equal counts mean that no pack is left without a button.
    EXPECT_EQ(packs, Packs().PackCount());

    const char* offers[] = {"UnLock1st2Trucks", "UnLocklast2Trucks", "UnLockSummerMode", "UnLockWinterMode"};
    for (int i = 0; i < 4; ++i) {
        // The offers are taken by position, so they must stay the first four children of the shop
        // panel, in this order.
        const EventBinding* b = Binding(ShopChild(i));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->op, offers[i]) << i;
    }
    // Tags are matched as exact text, and their spelling is not uniform: one is all lower case,
    // the next has capitals.
    EXPECT_TRUE(Menu().allTrucksButton->CompareTag("alltrucks"));
    EXPECT_TRUE(Menu().allLevelsButton->CompareTag("AllLevels"));
    EXPECT_TRUE(Levels().winterLock->CompareTag("lockwinter"));
}

}  // namespace hw::test
