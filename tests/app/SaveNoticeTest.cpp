// What the player is told about the save, in the real game: the message popup shows it once the
// start-up scene is up, and a folder that cannot hold a save stops only a headless run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/BootError.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/FaultyDisk.h"
#include "platform/core/RoutedPrefsStore.h"
#include "platform/core/SaveFiles.h"
#include "platform/core/SqlitePrefsStore.h"
#include "platform/ui/Text.h"
#include "widgets/GenericPopup.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public ::testing::Test {
protected:
    ScratchDir data{"save-notice"};

    AppOptions Options(bool headless) const {
        AppOptions o;
        o.headless = headless;
        o.assetsDir = CommandLine::DefaultAssetsDir();
        o.dataDir = data.path;
        return o;
    }

    // A save with progress and a backup of it (taken at the second start).
    void SaveWithBackup() {
        for (int start = 0; start < 2; ++start) {
            Log log;
            auto store = SqlitePrefsStore::Open(data.File("prefs.db"), log);
            store->SetInt("TotalCash", 4321);
        }
        ASSERT_TRUE(fs::exists(data.File("prefs.db.bak")));
    }

    // The popup's heading and text once the game has run `frames` frames ("" when none shows).
    static std::pair<std::string, std::string> Shown(Game& game, int frames = 3) {
        for (int i = 0; i < frames; ++i) game.Frame();
        GenericPopup* popup = GenericPopup::instance.Get();
        if (!popup || popup->popups.empty()) return {};
        const GenericPopup::Popup& p = popup->popups.front();
        if (!p.panel.Get() || !p.panel.Get()->activeSelf()) return {};
        return {p.heading.Get() ? p.heading.Get()->text : "?", p.description.Get() ? p.description.Get()->text : "?"};
    }
};

TEST_F(SaveNoticeTest, RestoredSaveIsShownWithItsTime) {
    SaveWithBackup();
    const std::string when = savefiles::ModifiedTime(data.File("prefs.db.bak"));
    std::ofstream(data.File("prefs.db"), std::ios::trunc) << "not a save any more";
    Game game(Options(true));
    game.CaptureLog(true);
    game.Boot();
    const auto [heading, text] = Shown(game);
    EXPECT_EQ(heading, "SAVE RESTORED");
    EXPECT_NE(text.find(when), std::string::npos) << text;
    EXPECT_EQ(game.prefs().GetInt("TotalCash"), 4321);
    EXPECT_TRUE(game.log().Contains("restored the backup from " + when));
}

TEST_F(SaveNoticeTest, SoundSaveShowsNothing) {
    SaveWithBackup();
    Game game(Options(true));
    game.Boot();
    EXPECT_EQ(Shown(game).first, "");
}

// A save the disk refuses while the game plays: the player is told once, however many frames
// keep failing, nothing counts as saved meanwhile, and the retries get it all on disk later.
TEST_F(SaveNoticeTest, AFailingDiskIsShownOnceAndTheGameRetries) {
    FaultyDisk disk;  // before the save is opened, so that it writes through it
    {
        Game game(Options(true));
        game.CaptureLog(true);
        game.Boot();
        ASSERT_EQ(Shown(game).first, "");
        auto& save = dynamic_cast<SqlitePrefsStore&>(dynamic_cast<RoutedPrefsStore&>(game.prefs()).progress());

        FaultyDisk::writeError = SQLITE_FULL;
        game.prefs().SetInt("TotalCash", 777);
        game.Frame();
        EXPECT_FALSE(save.WaitUntilSaved());
        EXPECT_EQ(Shown(game).first, "NOT SAVED");
        GenericPopup::instance.Get()->popups.front().panel.Get()->SetActive(false);  // the player closes it
        for (int frame = 0; frame < 30; ++frame) {
            game.prefs().SetInt("counter", frame);
            game.Frame();
        }
        EXPECT_FALSE(save.WaitUntilSaved());
        EXPECT_EQ(Shown(game).first, "") << "told again";
        EXPECT_LT(save.SavedBatches(), save.SubmittedBatches());

        FaultyDisk::writeError = SQLITE_OK;
        EXPECT_TRUE(save.WaitUntilSaved());
        EXPECT_TRUE(game.log().Contains("works again"));
    }
    Log log;
    auto store = SqlitePrefsStore::Open(data.File("prefs.db"), log);
    EXPECT_EQ(store->GetInt("TotalCash"), 777);
    EXPECT_EQ(store->GetInt("counter"), 29);
}

TEST_F(SaveNoticeTest, UnusableFolderStopsAHeadlessRunAndTheWindowPlaysOnUnsaved) {
    std::ofstream(data.File("blocker")) << "a file where the save folder should be";
    AppOptions headless = Options(true);
    headless.dataDir = data.File("blocker/save");
    {
        Game game(headless);
        try {
            game.Boot();
            ADD_FAILURE() << "booted";
        } catch (const BootError& e) {
            EXPECT_NE(std::string(e.what()).find(data.File("blocker/save")), std::string::npos) << e.what();
        }
        EXPECT_FALSE(game.IsRunning());
    }
    AppOptions window = Options(false);
    window.dataDir = headless.dataDir;
    Game game(window);
    game.Boot();
    const auto [heading, text] = Shown(game);
    EXPECT_EQ(heading, "NOT SAVING");
    EXPECT_NE(text.find("not be saved"), std::string::npos) << text;
    game.prefs().SetInt("TotalCash", 50);  // the session still plays from memory
    EXPECT_EQ(game.prefs().GetInt("TotalCash"), 50);
}

TEST_F(SaveNoticeTest, CommandLineRunOnAnUnusableFolderExitsOneNamingIt) {
    std::ofstream(data.File("blocker")) << "x";
    AppRun run = RunWith({"--headless", "--frames", "1", "--data-dir", data.File("blocker/save")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(data.File("blocker/save")), std::string::npos) << run.err;
}

}  // namespace
}  // namespace hw::test
