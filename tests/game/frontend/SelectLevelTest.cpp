/*
 * Seeds saved values such as levels, levels2 and lockwinter, starts the menu with Restart or
 * LoadMenu, and reads back which buttons are open, what was logged and which scene is active. A
 * chosen level is followed from the click through the delayed load into gameplay, where
 * SelectLevel::Current() still has to answer for it. Seeding comes before the start in these
 * tests, and the locks are read after it. Two further tests build small scenes from JSON to try
 * LevelScroller and LevelSelection apart from the menu.
 */
#include "MenuFixture.h"

#include "frontend/LevelScroller.h"
#include "frontend/LevelSelection.h"

namespace hw::test {

class SelectLevelTest : public MenuFixture {
protected:
    // The level numbers whose buttons take clicks.
    std::vector<int> OpenLevels(SceneObject* panel, int first) {
        // Child i stands for level first + i, so the panel's children have to be its level buttons
        // in level order. With first at 16, child 1 is level 17 yet must show the text 2, because
        // each panel numbers its labels from 1.
        std::vector<int> open;
        for (int i = 0; i < panel->childCount(); ++i) {
            SceneObject* b = panel->GetChild(i);
            if (b->GetComponent<Button>()->interactable()) {
                open.push_back(first + i);
                // An open button shows its number.
                EXPECT_EQ(b->GetChild(1)->GetComponent<Text>()->text, std::to_string(i + 1));
                EXPECT_TRUE(b->GetChild(1)->activeSelf());
            }
        }
        return open;
    }
    // Both ends are included: Range(16, 23) holds eight levels. A last below first gives an empty
    // list.
    static std::vector<int> Range(int first, int last) {
        std::vector<int> r;
        for (int l = first; l <= last; ++l) r.push_back(l);
        return r;
    }
};

// A saved value n opens levels 1 to n + 1, held at 15: 5 opens 1 to 6, while 14 and 15 both open
// all fifteen. The winter mode is still shut at 5 and open at 14. A negative value opens nothing,
// not even level 1.
TEST_F(SelectLevelTest, SummerButtonsFollowLevels) {
    struct Case {
        int levels;
        std::vector<int> open;
        bool winter;
    };
    for (const Case& c : {Case{0, {1}, false}, Case{5, Range(1, 6), false}, Case{14, Range(1, 15), true},
                          Case{15, Range(1, 15), true}, Case{-1, {}, false}}) {
        // The new store must come before Restart, or keys written by the previous case would still
        // be there when the menu starts.
        prefs = MemoryPrefsStore();
        prefs.SetInt("levels", c.levels);
        Restart();
        EXPECT_EQ(OpenLevels(Levels().levelspanel.Get(), 1), c.open) << c.levels;
        EXPECT_EQ(Interactable(Levels().WinterMode), c.winter) << c.levels;
        EXPECT_EQ(Levels().winterLock->activeSelf(), !c.winter) << c.levels;
        // The three spaces are part of the logged text, so tidying them here would break the
        // match.
        EXPECT_TRUE(LogHas("level is   " + std::to_string(c.levels))) << c.levels;
    }
}

// Here the saved value is a level number of the winter range: 16 opens 16 and 17, and 22 opens 16
// to 23. A 0 still opens level 16, and a negative value opens none.
TEST_F(SelectLevelTest, WinterButtonsOpenOneAtATime) {
    struct Case {
        int levels2;
        std::vector<int> open;
        bool allOpenHintHidden;
    };
    for (const Case& c : {Case{0, {16}, false}, Case{16, {16, 17}, false}, Case{22, Range(16, 23), false},
                          Case{29, Range(16, 30), false}, Case{30, Range(16, 30), true}, Case{-3, {}, false}}) {
        prefs = MemoryPrefsStore();
        prefs.SetInt("levels2", c.levels2);
        Restart();
        EXPECT_EQ(OpenLevels(Levels().levelspanel2.Get(), 16), c.open) << c.levels2;
        // 29 and 30 open the same fifteen buttons; this hint, the first child of WinterMode, is
        // what tells them apart, hidden at 30 and still shown at 29.
        EXPECT_EQ(!Levels().WinterMode->GetChild(0)->activeSelf(), c.allOpenHintHidden) << c.levels2;
        // Winter progress alone does not unlock the winter mode.
        EXPECT_FALSE(Interactable(Levels().WinterMode)) << c.levels2;
    }
}

// The levels key is not seeded here, so it is the stored word that opens the mode: FalsButton
// does, true does not.
TEST_F(SelectLevelTest, WinterLockFlagOpensTheWinterMode) {
    struct Case {
        const char* lockwinter;
        bool open;
    };
    for (Case c : {Case{"FalsButton", true}, Case{"true", false}, Case{"", false}}) {
        prefs = MemoryPrefsStore();
        if (*c.lockwinter) prefs.SetString("lockwinter", c.lockwinter);
        Restart();
        EXPECT_EQ(Interactable(Levels().WinterMode), c.open) << c.lockwinter;
        EXPECT_EQ(Levels().winterLock->activeSelf(), !c.open) << c.lockwinter;
    }
}

// Reading with a default of -1 tells a key created as 0 from one never written. The stored
// CurrentLevel starts at 1, but the member starts at 0 and stays there until a level is picked.
TEST_F(SelectLevelTest, FirstStartCreatesItsKeys) {
    LoadMenu();
    EXPECT_EQ(prefs.GetInt("CurrentLevel", -1), 1);
    EXPECT_EQ(prefs.GetInt("levels", -1), 0);
    EXPECT_EQ(prefs.GetInt("levels2", -1), 0);
    EXPECT_EQ(Levels().CurrentLevel, 0);
}

TEST_F(SelectLevelTest, ChoosingALevelLoadsTheGameFourSecondsLaterWithAnAdAtTwo) {
    LoadMenu();
    FakeAds* ads = AddService<FakeAds>("Ads");
    Menu().ShowLevelSelection();
    Frames(1);
    Click("Canvas/LevelSelectionPanel/ModeSelection/SummerMode");
    EXPECT_EQ(prefs.GetInt("mode", 0), 1);
    EXPECT_TRUE(Active("Canvas/LevelSelectionPanel/FirstMode"));
    EXPECT_TRUE(Active("Canvas/LevelSelectionPanel/LevelsButton"));
    EXPECT_FALSE(Active("Canvas/LevelSelectionPanel/ModeSelection"));

    Click("Canvas/LevelSelectionPanel/FirstMode/Levels/Level01");
    EXPECT_EQ(SelectLevel::Current(), 1);
    EXPECT_TRUE(LogHas("CurrentLevel = 1"));
    EXPECT_TRUE(Active("Canvas/LoadingPanel"));
    EXPECT_FALSE(Active("Canvas/LevelSelectionPanel"));

    // The waits add up to 1.9, 2.1, 3.9 and 4.1 seconds after the click, a tenth on either side of
    // the ad at two and the scene at four. The margin keeps frame rounding from deciding the
    // result.
    Seconds(1.9f);
    EXPECT_TRUE(ads->calls.empty());
    Seconds(0.2f);
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowKorvaInterstetial"});
    Seconds(1.8f);
    EXPECT_EQ(engine->scenes().ActiveScene()->name, "MainMenu");
    Seconds(0.2f);
    EXPECT_EQ(engine->scenes().ActiveScene()->name, "GamePlay");

    // The chosen level outlives the menu, through gameplay reloads.
    EXPECT_EQ(SelectLevel::Current(), 1);
    // Without its scene the screen's handlers do nothing (and do not crash).
    SelectLevel::instance->OnClickLevel(5);
    SelectLevel::instance->OnClickSecondMode();
    SelectLevel::instance->levelStatus();
    SelectLevel::instance->onClickBack();
    EXPECT_EQ(SelectLevel::Current(), 1);
    // Raising the number on the surviving instance and loading a scene again shows that Current()
    // follows the member from 1 to 2 and that the load does not reset it.
    SelectLevel::instance->CurrentLevel += 1;
    engine->scenes().LoadNow(2);
    Frames(1);
    EXPECT_EQ(SelectLevel::Current(), 2);

    // A new menu replaces the hand-over; picking a level there is what gameplay then reads.
    LoadMenu();
    // Reading 0 instead of 2 shows that the new menu's instance has taken over.
    EXPECT_EQ(SelectLevel::Current(), 0);
    Levels().OnClickLevel(3);
    EXPECT_EQ(SelectLevel::Current(), 3);
}

// Level30 has to hand over 30, not 15, its place within the winter panel. Both keys are needed:
// lockwinter opens the mode button and levels2 opens the level's own button.
TEST_F(SelectLevelTest, WinterModeLevelsPassTheirOwnNumbers) {
    prefs.SetString("lockwinter", "FalsButton");
    prefs.SetInt("levels2", 30);
    LoadMenu();
    Menu().ShowLevelSelection();
    Frames(1);
    Click("Canvas/LevelSelectionPanel/ModeSelection/WinterMode");
    EXPECT_EQ(prefs.GetInt("mode", 0), 2);
    Click("Canvas/LevelSelectionPanel/SecondMode/Levels/Level30");
    EXPECT_EQ(SelectLevel::Current(), 30);
}

// 31 is the first number past the end. A refusal must leave the current level at 0 and schedule no
// delayed load.
TEST_F(SelectLevelTest, LevelNumberOutsideTheGameIsRefused) {
    LoadMenu();
    Levels().OnClickLevel(31);
    EXPECT_EQ(SelectLevel::Current(), 0);
    EXPECT_FALSE(Menu().IsInvoking("loadlevelMain"));
    EXPECT_TRUE(LogHas("not a level of 1 to 30"));
}

TEST_F(SelectLevelTest, BackNavigation) {
    LoadMenu();
    Menu().ShowLevelSelection();
    Frames(1);
    Click("Canvas/LevelSelectionPanel/ModeSelection/SummerMode");
    Click("Canvas/LevelSelectionPanel/LevelsButton");
    EXPECT_TRUE(Active("Canvas/LevelSelectionPanel/ModeSelection"));
    EXPECT_FALSE(Active("Canvas/LevelSelectionPanel/FirstMode"));
    EXPECT_FALSE(Active("Canvas/LevelSelectionPanel/LevelsButton"));
    Click("Canvas/LevelSelectionPanel/ModeSelection/BackButton");
    EXPECT_TRUE(Active("Canvas/MenuPanel"));
    EXPECT_FALSE(Active("Canvas/LevelSelectionPanel"));

    // The loading panels are switched on by hand to show that each back handler hides its own one.
    Levels().LoadingPanel->SetActive(true);
    Levels().OnClickBackMode();
    EXPECT_FALSE(Active("Canvas/LoadingPanel"));
    Levels().LoadingPanel1->SetActive(true);
    Levels().OnclickBackLevels();
    EXPECT_FALSE(Active("Canvas/LoadingPanel1"));
}

// The two ends differ: previous on the first page goes round to the last, but next on the last
// page stays put. The clicks below visit pages 2, 2, 1, 0 and 1.
TEST_F(SelectLevelTest, ScrollerStopsAtTheLastPageAndWrapsBackFromTheFirst) {
    LoadSmall(R"({"scene": "Small", "objects": [
        {"id": "p0", "name": "P0"}, {"id": "p1", "name": "P1", "active": false},
        {"id": "p2", "name": "P2", "active": false},
        {"name": "Scroller", "components": [{"type": "LevelScroller", "levels": ["@p0", "@p1", "@p2"]}]}]})");
    auto* s = engine->Find("Scroller")->GetComponent<LevelScroller>();
    // One digit for each page in list order, so a page wrongly left on shows up as well as a
    // missing one.
    auto shown = [&] {
        std::string out;
        for (auto& p : s->levels) out += p->activeSelf() ? "1" : "0";
        return out;
    };
    s->OnClickPrevious();
    EXPECT_EQ(s->currentLevel, 2);
    EXPECT_EQ(shown(), "001");
    s->OnClickNext();
    EXPECT_EQ(s->currentLevel, 2);
    EXPECT_EQ(shown(), "001");
    s->OnClickPrevious();
    s->OnClickPrevious();
    EXPECT_EQ(shown(), "100");
    s->OnClickNext();
    EXPECT_EQ(shown(), "010");
}

// The three empty picture slots still count as levels: 3 is accepted and 9 is refused, although no
// picture is set for either.
TEST_F(SelectLevelTest, SinglePreviewChooserOpensOnlyLevelOne) {
    LoadSmall(R"({"scene": "Small", "objects": [
        {"id": "load", "name": "Load", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"id": "lock", "name": "Lock", "active": false},
        {"id": "name", "name": "Name", "components": [{"type": "Text"}]},
        {"name": "Chooser", "components": [{"type": "LevelSelection", "LoadLevelBtn": "@load",
            "LockImage": "@lock", "LevelName": "@name", "LevelImages": [null, null, null]}]}]})");
    auto* c = engine->Find("Chooser")->GetComponent<LevelSelection>();
    EXPECT_EQ(prefs.GetInt("UnlockLevel1", 0), 1);
    EXPECT_EQ(prefs.GetInt("UnlockLevel10", -1), 0);
    EXPECT_EQ(prefs.GetInt("CurrentLevel", 0), 1);

    struct Case {
        int level;
        bool open;
    };
    // The order is locked, open, locked, so the button and the lock image have to switch both
    // ways.
    for (Case k : {Case{2, false}, Case{1, true}, Case{3, false}}) {
        c->onClickLevel(k.level);
        EXPECT_EQ(c->LoadLevelBtn->interactable(), k.open) << k.level;
        EXPECT_EQ(c->LockImage->activeSelf(), !k.open) << k.level;
        EXPECT_EQ(c->LevelName->text, "Level " + std::to_string(k.level));
    }
    // Level 3 was clicked last, but it is locked, so the stored level stays at 1.
    EXPECT_EQ(prefs.GetInt("CurrentLevel", 0), 1);
    c->onClickLevel(9);  // no picture for it: refused, nothing changes
    EXPECT_EQ(c->LevelName->text, "Level 3");
}

}  // namespace hw::test
