/*
 * Compares the marks on the level tiles, and the hint on the winter mode button, with the progress
 * held in the save. For each case the save is rebuilt, the menu restarted on it, and the summer
 * page, the mode choice and the winter page are visited in turn. MarksOf turns a tile's child
 * objects into flags that are checked against values worked out from the case. A last test calls
 * the state rules directly, without a scene.
 */
#include "MenuFixture.h"

#include "frontend/LevelTiles.h"

namespace hw::test {

class LevelTilesTest : public MenuFixture {
protected:
    struct Marks {
        bool lock = false, done = false, next = false;
        std::string number;
        bool numberShown = false;
    };
    // Marks are found by child name and read with activeInHierarchy, so the page must be open: on
    // a closed page each flag would come out false.
    static Marks MarksOf(SceneObject& tile) {
        Marks m;
        for (int i = 0; i < tile.childCount(); ++i) {
            SceneObject* c = tile.GetChild(i);
            if (c->name == "Lock") m.lock = c->activeInHierarchy();
            if (c->name == "Done") m.done = c->activeInHierarchy();
            if (c->name == "Next") m.next = c->activeInHierarchy();
            if (c->name == "Number") {
                m.numberShown = c->activeInHierarchy();
                m.number = c->GetComponent<Text>()->text;
            }
        }
        return m;
    }
    // Opens a season's page as the player does.
    SceneObject* OpenPage(bool winter) {
        Menu().ShowLevelSelection();
        Frames(1);
        if (winter)
            Levels().OnClickSecondMode();
        else
            Levels().OnClickFirstMode();
        Frames(1);
        return winter ? Levels().levelspanel2.Get() : Levels().levelspanel.Get();
    }
};

// Saves with no, 7 and all 15 summer levels done, with winter locked or open: every tile shows
// its number; exactly the locked ones a lock, the completed ones a tick, the next one a star.
TEST_F(LevelTilesTest, TilesTellTheirStateOnEverySave) {
    struct Case {
        const char* name;
        int levels;
        bool winterBought;  // the winter lock opened in the store
        // Highest winter level done, in numbers that run on from summer: 19 means levels 16 to 19,
        // so four are done and the fifth tile is open.
        int levels2;
        int summerNext;  // 0: none left
        // How many winter tiles show no lock. It is 1 even while winter itself is closed, as the
        // first tile never depends on an earlier winter level.
        int winterOpen;
        std::string hint;
    };
    const Case cases[] = {
        {"FreshSave", 0, false, 0, 1, 1, "COMPLETE SUMMER LEVEL 14 TO OPEN"},
        {"SevenDone", 7, false, 0, 8, 1, "COMPLETE SUMMER LEVEL 14 TO OPEN"},
        {"SevenDoneWinterBought", 7, true, 0, 8, 1, "1 OF 15 LEVELS OPEN"},
        {"AllSummerDone", 15, false, 0, 0, 1, "1 OF 15 LEVELS OPEN"},
        {"AllSummerAndFourWinterDone", 15, false, 19, 0, 5, "5 OF 15 LEVELS OPEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is emptied in place, since the engine was set up with this very object. The
        // values must be in it before Restart loads the menu.
        prefs = MemoryPrefsStore();
        prefs.SetInt("levels", c.levels);
        prefs.SetInt("levels2", c.levels2);
        if (c.winterBought) prefs.SetString("lockwinter", "FalsButton");
        Restart();

        SceneObject* summer = OpenPage(false);
        ASSERT_EQ(summer->childCount(), 15);
        for (int i = 0; i < 15; ++i) {
            const int level = i + 1;
            Marks m = MarksOf(*summer->GetChild(i));
            EXPECT_TRUE(m.numberShown) << level;
            EXPECT_EQ(m.number, std::to_string(level));
            // One level past the last completed is open: with 7 done, 1 to 8 are open and 8 is
            // next. With 15 done the next would be 16, which has no summer tile, so no star is
            // left.
            const bool open = level <= c.levels + 1;
            EXPECT_EQ(m.lock, !open) << level;
            EXPECT_EQ(m.done, level <= c.levels) << level;
            EXPECT_EQ(m.next, level == c.summerNext) << level;
            EXPECT_FALSE(m.done && m.next) << level;
        }

        // The hint sits on the mode choice, so the summer page has to be left before it is read.
        Levels().OnClickBackMode();
        Frames(1);
        SceneObject* hint = Levels().WinterMode->GetChild(0);
        EXPECT_EQ(hint->GetComponent<Text>()->text, c.hint);

        SceneObject* winter = OpenPage(true);
        int nexts = 0;
        for (int i = 0; i < winter->childCount(); ++i) {
            Marks m = MarksOf(*winter->GetChild(i));
            EXPECT_EQ(m.number, std::to_string(i + 1));
            EXPECT_EQ(m.lock, i >= c.winterOpen) << "winter " << i + 1;
            // Tile i stands for level 16 + i; with levels2 at 0 no tile can count as done.
            EXPECT_EQ(m.done, 16 + i <= c.levels2) << "winter " << i + 1;
            nexts += m.next;
        }
        EXPECT_EQ(nexts, 1) << "one winter level is next to play";
    }
}

TEST(LevelTileState, FromOpenCompletedAndFirstUnplayed) {
    using S = LevelTiles::TileState;
    EXPECT_EQ(LevelTiles::StateOf(false, false, false), S::Locked);
    // The lock wins over the other two flags, so a closed level never shows a tick or a star.
    EXPECT_EQ(LevelTiles::StateOf(false, true, true), S::Locked) << "a level locked again shows its lock";
    EXPECT_EQ(LevelTiles::StateOf(true, true, false), S::Completed);
    EXPECT_EQ(LevelTiles::StateOf(true, false, true), S::Next);
    EXPECT_EQ(LevelTiles::StateOf(true, false, false), S::Open);
    EXPECT_EQ(LevelTiles::WinterHint(false, 15, 15), "") << "nothing left to open, nothing to say";
}

}  // namespace hw::test
