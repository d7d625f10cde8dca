// The SQLite store's own duties: when writes reach the disk, where the file goes, and what
// happens when the disk or the file is not there for it.
#include "platform/core/SqlitePrefsStore.h"

#include "platform/core/FaultyDisk.h"
#include "platform/core/PrefsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace hw {
namespace {

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    SqlitePrefsStoreTest() { log.SetCapture(true); }

    std::unique_ptr<SqlitePrefsStore> Open() { return SqlitePrefsStore::Open(path, log); }

    // Runs `body` in a child process that then dies without running any destructor, the way
    // the game dies when it is killed.
    static void RunAndDie(const std::function<void()>& body) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    Log log;
};

TEST_F(SqlitePrefsStoreTest, EndFrameAndFlushSaveOnlyWhatCameBefore) {
    RunAndDie([&] {
        Log childLog;
        auto store = SqlitePrefsStore::Open(path, childLog);
        store->SetInt("TotalCash", 600);
        store->SetString("alltrucks", "true");
        store->EndFrame();
        store->SetInt("levels", 3);
        store->DeleteKey("alltrucks");
        store->Flush();
        if (!store->WaitUntilSaved()) _exit(1);
        store->SetInt("TotalCash", 1100);  // written in the frame the game died in
        store->SetInt("mode", 2);
        store.release();  // no destructor: the process is gone
    });
    auto store = Open();
    EXPECT_EQ(store->GetInt("TotalCash"), 600);
    EXPECT_EQ(store->GetInt("levels"), 3);
    EXPECT_FALSE(store->HasKey("alltrucks"));
    EXPECT_FALSE(store->HasKey("mode"));
}

// Frames handed over faster than the disk takes them: the writer commits them in order and
// whole, what it calls saved only grows, and a quit drains everything.
TEST_F(SqlitePrefsStoreTest, WriterCommitsEveryFrameInOrder) {
    constexpr int Frames = 3000;
    {
        auto store = Open();
        std::uint64_t lastSaved = 0;
        for (int frame = 1; frame <= Frames; ++frame) {
            store->SetInt("counter", frame);
            store->SetInt("slot" + std::to_string(frame % 8), frame);
            if (frame % 500 == 0) store->DeleteKey("slot" + std::to_string((frame + 1) % 8));
            store->EndFrame();
            const std::uint64_t saved = store->SavedBatches();
            EXPECT_GE(saved, lastSaved);
            EXPECT_LE(saved, store->SubmittedBatches());
            lastSaved = saved;
            EXPECT_EQ(store->GetInt("counter"), frame);  // reads come from the cache at once
        }
        // A frame that found the writer holding its queue went with the next one.
        EXPECT_LE(store->SubmittedBatches(), static_cast<std::uint64_t>(Frames));
        EXPECT_GT(store->SubmittedBatches(), static_cast<std::uint64_t>(Frames) / 2);
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("counter"), Frames);
    for (int slot = 0; slot < 8; ++slot) {
        const int last = Frames - ((Frames - slot) % 8);  // the last frame that wrote this slot
        if (slot == (Frames + 1) % 8)                     // deleted by the last frame, after its last write
            EXPECT_FALSE(store->HasKey("slot" + std::to_string(slot)));
        else
            EXPECT_EQ(store->GetInt("slot" + std::to_string(slot), -1), last) << "slot " << slot;
    }
}

// Nobody waits and nobody quits: the writer finds what a frame or a flush handed over by itself,
// and commits it while the game plays on.
TEST_F(SqlitePrefsStoreTest, AHandOverReachesTheDiskWithNobodyWaiting) {
    struct Case {
        const char* name;
        void (SqlitePrefsStore::*handOver)();
    };
    for (const Case& c : {Case{"EndFrame", &SqlitePrefsStore::EndFrame}, Case{"Flush", &SqlitePrefsStore::Flush}}) {
        SCOPED_TRACE(c.name);
        const int cash = c.handOver == &SqlitePrefsStore::Flush ? 200 : 100;
        RunAndDie([&] {
            Log childLog;
            auto store = SqlitePrefsStore::Open(path, childLog);
            store->SetInt("TotalCash", cash);
            ((*store).*c.handOver)();
            if (store->SubmittedBatches() != 1) _exit(1);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (store->SavedBatches() < 1)
                if (std::chrono::steady_clock::now() > deadline)
                    _exit(2);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            store.release();  // killed: no destructor drains anything
        });
        EXPECT_EQ(Open()->GetInt("TotalCash"), cash);
    }
}

TEST_F(SqlitePrefsStoreTest, DestructorSavesWhatNoFrameCommitted) {
    {
        auto store = Open();
        store->SetInt("isRated", 1);
        store->SetString("DailyReward", "false");
        EXPECT_EQ(store->PendingWrites(), 2u);
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("isRated"), 1);
    EXPECT_EQ(store->GetString("DailyReward"), "false");
    EXPECT_EQ(store->PendingWrites(), 0u);
}

TEST_F(SqlitePrefsStoreTest, RewritingTheSameValueQueuesNothing) {
    auto store = Open();
    store->SetInt("counter", 1);
    store->SetString("lockwinter", "FalsButton");
    ASSERT_TRUE(store->WaitUntilSaved());
    store->SetInt("counter", 1);
    store->SetString("lockwinter", "FalsButton");
    EXPECT_EQ(store->PendingWrites(), 0u);
    store->SetString("counter", "1");  // same text, other type: a real change
    EXPECT_EQ(store->PendingWrites(), 1u);
}

TEST_F(SqlitePrefsStoreTest, FirstStartCreatesTheFolderAndSaysSo) {
    path = dir.File("share/haulway/prefs.db");
    {
        auto store = Open();
        EXPECT_TRUE(store->IsPersistent());
        store->SetInt("FirstQuality", 1);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(test::IntegrityCheck(path), "ok");
    ASSERT_EQ(log.Captured().size(), 1u);
    EXPECT_TRUE(log.Contains("starting a new save"));
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));  // nothing worth a backup yet

    log.ClearCaptured();
    auto store = Open();
    EXPECT_EQ(store->GetInt("FirstQuality"), 1);
    EXPECT_FALSE(log.Contains("damaged"));
    EXPECT_TRUE(std::filesystem::is_regular_file(path + ".bak"));  // taken at the clean start
}

TEST_F(SqlitePrefsStoreTest, UnusableFolderRunsFromMemoryAndSaysSo) {
    test::WriteBytes(dir.File("blocker"), "a file where the save folder should be");
    path = dir.File("blocker/prefs.db");
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    ASSERT_EQ(log.Captured().size(), 1u);
    EXPECT_TRUE(log.Contains("will not be saved"));
    store->SetInt("TotalCash", 700);  // the session still plays
    store->EndFrame();
    EXPECT_EQ(store->GetInt("TotalCash"), 700);
    EXPECT_EQ(test::ReadBytes(dir.File("blocker")), "a file where the save folder should be");
}

TEST_F(SqlitePrefsStoreTest, SecondCopyOfTheGameLeavesTheSaveAlone) {
    auto first = Open();
    first->SetInt("TotalCash", 900);
    ASSERT_TRUE(first->WaitUntilSaved());
    log.ClearCaptured();

    auto second = Open();  // waits a moment for the save, then gives up on it
    EXPECT_FALSE(second->IsPersistent());
    EXPECT_TRUE(log.Contains("will not be saved"));
    EXPECT_FALSE(log.Contains("damaged"));
    EXPECT_TRUE(dir.Entries("prefs.db.corrupt").empty());

    first->SetInt("levels", 4);
    EXPECT_TRUE(first->WaitUntilSaved());
    EXPECT_EQ(first->PendingWrites(), 0u);
    second.reset();
    first.reset();
    auto again = Open();
    EXPECT_EQ(again->GetInt("TotalCash"), 900);
    EXPECT_EQ(again->GetInt("levels"), 4);
}

struct DiskFault {
    const char* name;
    std::atomic<int>* error;
    int code;
    bool writesLand;  // the bytes reached the file even though the commit reported failure
};
void PrintTo(const DiskFault& f, std::ostream* os) { *os << f.name; }

class SqlitePrefsStoreDiskFaultTest : public SqlitePrefsStoreTest, public ::testing::WithParamInterface<DiskFault> {
protected:
    test::FaultyDisk disk;
};

TEST_P(SqlitePrefsStoreDiskFaultTest, FailedCommitsKeepEveryChangeAndRetry) {
    const DiskFault& fault = GetParam();
    {
        auto store = Open();
        store->SetInt("TotalCash", 100);
        ASSERT_TRUE(store->WaitUntilSaved());
        log.ClearCaptured();

        *fault.error = fault.code;
        store->SetInt("TotalCash", 600);
        store->SetString("AllLevels", "true");
        store->EndFrame();
        EXPECT_FALSE(store->WaitUntilSaved());
        store->SetInt("levels", 14);  // later frames, still failing
        store->EndFrame();
        EXPECT_FALSE(store->WaitUntilSaved());
        store->Flush();
        EXPECT_FALSE(store->WaitUntilSaved());
        EXPECT_EQ(store->PendingWrites(), 3u);
        EXPECT_LT(store->SavedBatches(), store->SubmittedBatches()) << "a refused write counts as saved";
        EXPECT_EQ(store->GetInt("TotalCash"), 600);  // the game plays on with its progress
        EXPECT_EQ(store->GetString("AllLevels"), "true");
        ASSERT_EQ(log.Captured().size(), 1u) << "the failure is logged once, not every frame";
        EXPECT_TRUE(log.Contains("Could not save progress"));
        const auto notices = store->TakeNotices();
        ASSERT_EQ(notices.size(), 1u) << "the player is told once";
        EXPECT_EQ(notices[0].heading, "NOT SAVED");

        *fault.error = SQLITE_OK;
        EXPECT_TRUE(store->WaitUntilSaved());
        EXPECT_EQ(store->PendingWrites(), 0u);
        EXPECT_EQ(store->SavedBatches(), store->SubmittedBatches());
        EXPECT_TRUE(log.Contains("works again"));
    }
    EXPECT_EQ(test::IntegrityCheck(path), "ok");
    auto store = Open();
    EXPECT_EQ(store->GetInt("TotalCash"), 600);
    EXPECT_EQ(store->GetString("AllLevels"), "true");
    EXPECT_EQ(store->GetInt("levels"), 14);
}

TEST_P(SqlitePrefsStoreDiskFaultTest, QuittingOnAFailingDiskSaysWhatIsLost) {
    const DiskFault& fault = GetParam();
    {
        auto store = Open();
        store->SetInt("TotalCash", 100);
        ASSERT_TRUE(store->WaitUntilSaved());
        *fault.error = fault.code;
        store->SetInt("TotalCash", 600);
    }
    *fault.error = SQLITE_OK;
    EXPECT_TRUE(log.Contains("are lost"));
    auto store = Open();
    EXPECT_FALSE(log.Contains("damaged"));
    // The last committed value, intact; after a failed sync the unconfirmed one may have landed.
    if (fault.writesLand)
        EXPECT_THAT(store->GetInt("TotalCash"), ::testing::AnyOf(100, 600));
    else
        EXPECT_EQ(store->GetInt("TotalCash"), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SqlitePrefsStoreDiskFaultTest,
    ::testing::Values(DiskFault{"DiskFull", &test::FaultyDisk::writeError, SQLITE_FULL, false},
                      DiskFault{"WriteError", &test::FaultyDisk::writeError, SQLITE_IOERR_WRITE, false},
                      DiskFault{"ReadOnly", &test::FaultyDisk::writeError, SQLITE_READONLY, false},
                      DiskFault{"SyncError", &test::FaultyDisk::syncError, SQLITE_IOERR_FSYNC, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hw
