// Damaged and missing saves: the game says what happened in one log line, keeps the damaged file
// aside and carries on from the newest good backup (or from a new save when there is none). The
// table of every state a save can be found in is tests/reliability/DamagedSaveTableTest.cpp.
#include "platform/core/SqlitePrefsStore.h"

#include "platform/core/SaveFiles.h"

#include "platform/core/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

namespace hw {
namespace {

namespace fs = std::filesystem;

std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// What the store must hold after the damage was dealt with.
enum class Outcome {
    Backup,  // the values of the last clean start
    Kept,    // the save itself was sound: everything, including what came after the backup
    Fresh,   // a new, empty save
};

class PrefsRecoveryTest : public ::testing::Test {
protected:
    static constexpr int FillerKeys = 300;  // enough for a save of a dozen pages or more

    PrefsRecoveryTest() { log.SetCapture(true); }

    // Two sessions of play: the first builds up progress; the second starts cleanly (taking
    // the backup) when `withBackup`, and adds "afterBackup", which no backup holds.
    void PlayTwoSessions(bool withBackup) {
        {
            auto store = SqlitePrefsStore::Open(path, log);
            store->SetInt("TotalCash", 1500);
            store->SetString("lockwinter", "FalsButton");
            for (int i = 0; i < FillerKeys; ++i)
                store->SetString("filler" + std::to_string(i), std::string(150, 'a' + i % 26));
        }
        if (withBackup) {
            auto store = SqlitePrefsStore::Open(path, log);
            store->SetInt("afterBackup", 1);
        } else {
            ASSERT_FALSE(fs::exists(path + ".bak"));
            auto store = SqlitePrefsStore::Open(path, log);  // would back up: remove it again
            store->SetInt("afterBackup", 1);
            store.reset();
            fs::remove(path + ".bak");
        }
        ASSERT_FALSE(fs::exists(path + "-wal")) << "a clean quit leaves no journal";
        log.ClearCaptured();
    }

    void ExpectOutcome(PrefsStore& store, Outcome outcome) {
        switch (outcome) {
            case Outcome::Backup:
            case Outcome::Kept:
                EXPECT_EQ(store.GetInt("TotalCash"), 1500);
                EXPECT_EQ(store.GetString("lockwinter"), "FalsButton");
                EXPECT_EQ(store.GetString("filler123"), std::string(150, 'a' + 123 % 26));
                EXPECT_EQ(store.All().size(), FillerKeys + (outcome == Outcome::Kept ? 3u : 2u));
                EXPECT_EQ(store.HasKey("afterBackup"), outcome == Outcome::Kept);
                break;
            case Outcome::Fresh:
                EXPECT_TRUE(store.All().empty());
                break;
        }
    }

    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    Log log;
};

TEST_F(PrefsRecoveryTest, JournalOfAnotherSaveIsDamage) {
    PlayTwoSessions(true);
    // A journal that is sound in itself but belongs to a different, smaller save.
    const std::string other = dir.File("other.db");
    {
        Log otherLog;
        auto store = SqlitePrefsStore::Open(other, otherLog);
        store->SetInt("TotalCash", 5);
        ASSERT_TRUE(store->WaitUntilSaved());
        fs::copy_file(other + "-wal", path + "-wal");  // as a killed game would leave it
    }
    const std::string save = test::ReadBytes(path);
    const std::string journal = test::ReadBytes(path + "-wal");
    auto store = SqlitePrefsStore::Open(path, log);
    ASSERT_EQ(log.Captured().size(), 1u) << testing::PrintToString(log.Captured());
    EXPECT_TRUE(log.Contains("restored the backup"));
    ExpectOutcome(*store, Outcome::Backup);
    // Both set aside as found: checking them must not have folded the journal into the save.
    std::vector<std::string> aside = dir.Entries("prefs.db.corrupt-");
    std::sort(aside.begin(), aside.end());
    ASSERT_EQ(aside.size(), 2u) << testing::PrintToString(aside);
    EXPECT_EQ(test::ReadBytes(dir.File(aside[0])), save);
    EXPECT_EQ(test::ReadBytes(dir.File(aside[1])), journal);
}

TEST_F(PrefsRecoveryTest, DamagedBackupIsSetAsideTooAndANewSaveBegins) {
    PlayTwoSessions(true);
    const std::string garbage = RandomBytes(8192, 5);
    test::WriteBytes(path, garbage);
    test::WriteBytes(path + ".bak", "not a backup");
    {
        auto store = SqlitePrefsStore::Open(path, log);
        ASSERT_EQ(log.Captured().size(), 1u) << testing::PrintToString(log.Captured());
        EXPECT_TRUE(log.Contains("prefs.db.bak was damaged too"));
        EXPECT_TRUE(log.Contains("a new save begins"));
        ExpectOutcome(*store, Outcome::Fresh);
    }
    std::vector<std::string> saves = dir.Entries("prefs.db.corrupt-");
    std::vector<std::string> backups = dir.Entries("prefs.db.bak.corrupt-");
    ASSERT_EQ(saves.size(), 1u);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(test::ReadBytes(dir.File(saves[0])), garbage);
    EXPECT_EQ(test::ReadBytes(dir.File(backups[0])), "not a backup");
}

TEST_F(PrefsRecoveryTest, RepeatedDamageNeverOverwritesEarlierEvidence) {
    PlayTwoSessions(true);
    for (unsigned round = 0; round < 3; ++round) {  // within one second: same time stamp
        const std::string garbage = RandomBytes(4096, 10 + round);
        test::WriteBytes(path, garbage);
        auto store = SqlitePrefsStore::Open(path, log);
        ExpectOutcome(*store, Outcome::Backup);
    }
    EXPECT_EQ(dir.Entries("prefs.db.corrupt-").size(), 3u);
}

TEST_F(PrefsRecoveryTest, LeftoverJournalWithoutASaveIsNotReplayedIntoANewOne) {
    PlayTwoSessions(true);
    {
        auto store = SqlitePrefsStore::Open(path, log);
        store->SetInt("TotalCash", 2000);
        ASSERT_TRUE(store->WaitUntilSaved());
        fs::copy_file(path + "-wal", dir.File("journal"));
    }
    fs::remove(path);
    for (const char* bak : {".bak", ".bak.1", ".bak.2"}) fs::remove(path + bak);
    fs::rename(dir.File("journal"), path + "-wal");
    log.ClearCaptured();
    auto store = SqlitePrefsStore::Open(path, log);
    ASSERT_EQ(log.Captured().size(), 1u);
    EXPECT_TRUE(log.Contains("leftover journal"));
    ExpectOutcome(*store, Outcome::Fresh);
    EXPECT_EQ(dir.Entries("prefs.db.corrupt-").size(), 1u);
}

// Whatever took the save's name away, the newest good backup comes back in its place, the
// player is told from when, and the start after that is an ordinary one.
TEST_F(PrefsRecoveryTest, MissingSaveComesBackFromTheNewestBackup) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> loseIt;
        const char* logSays;
    };
    const Case cases[] = {
        {"deleted", [](const std::string& path) { fs::remove(path); }, "is missing"},
        {"dangling link",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_symlink(path + ".elsewhere", path);
         },
         "which does not exist"},
        // A kill while the backup was being copied into place the last time.
        {"half-copied restore left over",
         [](const std::string& path) {
             fs::remove(path);
             test::WriteBytes(path + ".restore", test::ReadBytes(path + ".bak").substr(0, 1000));
         },
         "is missing"},
        {"journal without its save",
         [](const std::string& path) {
             test::WriteBytes(path + "-wal", RandomBytes(4096, 9));
             fs::remove(path);
         },
         "leftover journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Clear();
        PlayTwoSessions(true);
        c.loseIt(path);
        {
            auto store = SqlitePrefsStore::Open(path, log);
            EXPECT_TRUE(store->IsPersistent());
            ASSERT_EQ(log.Captured().size(), 1u) << testing::PrintToString(log.Captured());
            EXPECT_TRUE(log.Contains(c.logSays));
            EXPECT_TRUE(log.Contains("restored the backup from " + savefiles::ModifiedTime(path + ".bak")));
            ExpectOutcome(*store, Outcome::Backup);
            const auto notices = store->TakeNotices();
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].heading, "SAVE RESTORED");
            EXPECT_NE(notices[0].text.find(savefiles::ModifiedTime(path + ".bak")), std::string::npos)
                << notices[0].text;
            EXPECT_TRUE(store->TakeNotices().empty()) << "told once";
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_FALSE(fs::exists(path + ".restore"));
        log.ClearCaptured();
        auto store = SqlitePrefsStore::Open(path, log);
        EXPECT_TRUE(log.Contains("Loaded the saved progress")) << testing::PrintToString(log.Captured());
        EXPECT_TRUE(store->TakeNotices().empty());
        ExpectOutcome(*store, Outcome::Backup);
        log.ClearCaptured();
    }
}

// Each clean start whose save changed pushes the backups one generation down; a start that
// changed nothing keeps them, so the generations hold different moments of play.
TEST_F(PrefsRecoveryTest, BackupsKeepTheLastFewDifferentStarts) {
    for (int session = 1; session <= 5; ++session) {
        auto store = SqlitePrefsStore::Open(path, log);
        store->SetInt("levels", session);
    }
    // Taken at the starts of sessions 5, 4 and 3: each holds what the session before it wrote.
    EXPECT_EQ(test::StoredInt(path + ".bak", "levels"), 4);
    EXPECT_EQ(test::StoredInt(path + ".bak.1", "levels"), 3);
    EXPECT_EQ(test::StoredInt(path + ".bak.2", "levels"), 2);
    EXPECT_FALSE(fs::exists(path + ".bak.3"));

    for (int unchanged = 0; unchanged < 3; ++unchanged) SqlitePrefsStore::Open(path, log);
    EXPECT_EQ(test::StoredInt(path + ".bak", "levels"), 5);
    EXPECT_EQ(test::StoredInt(path + ".bak.1", "levels"), 4);
    EXPECT_EQ(test::StoredInt(path + ".bak.2", "levels"), 3);
    EXPECT_TRUE(dir.Entries("prefs.db.bak.tmp").empty());
}

// An empty save that opens clean (the game started over on it somehow) is played, but the
// backups with progress stay as they are, ready for the day it is needed.
TEST_F(PrefsRecoveryTest, EmptySaveNeverReplacesABackupWithProgress) {
    PlayTwoSessions(true);
    const std::string backup = test::ReadBytes(path + ".bak");
    fs::remove(path);
    fs::rename(path + ".bak", dir.File("kept.bak"));
    {
        Log quiet;
        SqlitePrefsStore::Open(path, quiet);
    }  // a new, empty save
    fs::rename(dir.File("kept.bak"), path + ".bak");

    for (int start = 0; start < 3; ++start) {
        auto store = SqlitePrefsStore::Open(path, log);
        EXPECT_TRUE(store->All().empty());
    }
    EXPECT_EQ(test::ReadBytes(path + ".bak"), backup);
    test::WriteBytes(path, "damaged later");
    auto store = SqlitePrefsStore::Open(path, log);
    ExpectOutcome(*store, Outcome::Backup);
}

// The newest backup is damaged too: the one before it serves, and the damaged one is kept aside.
TEST_F(PrefsRecoveryTest, OlderGenerationServesWhenTheNewestBackupIsDamaged) {
    PlayTwoSessions(true);
    {
        auto store = SqlitePrefsStore::Open(path, log);  // .bak (with "afterBackup") and .bak.1 now
        store->SetInt("third", 3);
    }
    ASSERT_EQ(test::StoredInt(path + ".bak", "afterBackup"), 1);
    ASSERT_TRUE(fs::exists(path + ".bak.1"));
    test::WriteBytes(path, RandomBytes(8192, 21));
    test::WriteBytes(path + ".bak", RandomBytes(8192, 22));
    log.ClearCaptured();
    auto store = SqlitePrefsStore::Open(path, log);
    ASSERT_EQ(log.Captured().size(), 1u) << testing::PrintToString(log.Captured());
    EXPECT_TRUE(log.Contains("prefs.db.bak was damaged too"));
    EXPECT_TRUE(log.Contains("restored the backup from"));
    ExpectOutcome(*store, Outcome::Backup);  // the second session's start
    EXPECT_EQ(dir.Entries("prefs.db.bak.corrupt-").size(), 1u);
}

}  // namespace
}  // namespace hw
