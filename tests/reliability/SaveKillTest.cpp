// The game killed at any moment, over and over, on one save: while it plays and saves (and
// quits and starts again, taking its backups), and while it repairs a damaged or missing save.
// Afterwards every frame it reported committed is there, no frame is half there, the file is
// sound, and the progress a repair brings back is never lost to a kill in the middle of it.
#include "platform/core/SqlitePrefsStore.h"

#include "platform/core/PrefsTestSupport.h"
#include "reliability/KillSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <random>

namespace hw {
namespace {

namespace fs = std::filesystem;

constexpr int Slots = 16;

// The child: sessions of a random number of frames, each quit cleanly and started again, until
// it is killed. Each frame writes the counter, a slot that rotates through the save and a
// string and hands them to the writer without waiting; a frame is reported once the writer
// says it is on disk.
[[noreturn]] void PlayUntilKilled(const std::string& path, int reportFd, unsigned seed) {
    std::mt19937 rng(seed);
    auto report = [&](int frame) {
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    };
    for (;;) {
        Log log;
        auto store = SqlitePrefsStore::Open(path, log);
        if (!store->IsPersistent()) _exit(2);
        std::deque<std::pair<std::uint64_t, int>> unsaved;  // batch number -> frame
        const int frames = std::uniform_int_distribution<int>(1, 120)(rng);
        for (int i = 0; i < frames; ++i) {
            const int frame = store->GetInt("counter", 0) + 1;
            store->SetInt("counter", frame);
            store->SetInt("slot" + std::to_string(frame % Slots), frame);
            store->SetString("last", std::to_string(frame) + std::string(frame % 300, '.'));
            const std::uint64_t before = store->SubmittedBatches();
            store->EndFrame();
            // A frame the writer could not take this moment goes with the next one.
            const std::uint64_t now = store->SubmittedBatches();
            unsaved.emplace_back(now == before ? before + 1 : now, frame);
            for (const std::uint64_t saved = store->SavedBatches(); !unsaved.empty() && unsaved.front().first <= saved;
                 unsaved.pop_front())
                report(unsaved.front().second);
        }
        // A quit: every frame is on disk before the game is gone.
        if (!store->WaitUntilSaved()) _exit(3);
        for (; !unsaved.empty(); unsaved.pop_front()) report(unsaved.front().second);
    }
}

TEST(SaveKillTest, KilledWhileSavingLosesNoCommittedFrame) {
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    test::KillTally tally;
    int reported = 0;  // the highest frame any child reported as committed

    for (int round = 0; round < test::KillCount(); ++round) {
        std::vector<int> reports;
        // From before its first commit (still opening the save) to a few sessions in.
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 80000)(rng));
        const unsigned childSeed = rng();
        if (!test::RunAndKill([&](int fd) { PlayUntilKilled(path, fd, childSeed); }, delay, reports)) {
            ADD_FAILURE() << "round " << round << ": the child stopped by itself";
            break;
        }
        ++tally.kills;
        for (int frame : reports) reported = std::max(reported, frame);

        Log log;
        log.SetCapture(true);
        bool lost = false, corrupt = false;
        {
            auto store = SqlitePrefsStore::Open(path, log);
            if (log.Contains("damaged") || log.Contains("missing") || !store->IsPersistent()) {
                corrupt = true;
                tally.Problem(round, testing::PrintToString(log.Captured()));
            }
            const int counter = store->GetInt("counter", 0);
            // Frames handed over may have been committed just before the kill, not reported yet.
            if (counter < reported) {
                lost = true;
                tally.Problem(round, "counter " + std::to_string(counter) + " < reported " + std::to_string(reported));
            }
            if (counter > 0 &&
                (store->GetInt("slot" + std::to_string(counter % Slots)) != counter ||
                 store->GetString("last") != std::to_string(counter) + std::string(counter % 300, '.'))) {
                corrupt = true;
                tally.Problem(round, "half a frame at counter " + std::to_string(counter));
            }
            for (int slot = 0; slot < Slots; ++slot)
                if (store->GetInt("slot" + std::to_string(slot)) > counter) corrupt = true;
            reported = std::max(reported, counter);
        }
        if (test::IntegrityCheck(path) != "ok") {
            corrupt = true;
            tally.Problem(round, "integrity check failed");
        }
        tally.lost += lost;
        tally.corrupt += corrupt;
    }
    tally.Print("saving");
    EXPECT_EQ(tally.lost, 0) << testing::PrintToString(tally.firstProblems);
    EXPECT_EQ(tally.corrupt, 0) << testing::PrintToString(tally.firstProblems);
    EXPECT_GT(reported, 0) << "no child got as far as a commit";
}

// The progress the repair must bring back each time.
constexpr int ProgressKeys = 120;
std::string ProgressValue(int i) { return std::string(40 + i % 60, static_cast<char>('a' + i % 26)); }

bool HoldsAllProgress(const PrefsStore& store) {
    if (store.GetInt("TotalCash") != 4321) return false;
    for (int i = 0; i < ProgressKeys; ++i)
        if (store.GetString("p" + std::to_string(i)) != ProgressValue(i)) return false;
    return true;
}

// The child: damages the save in one of the ways a save is lost, lets a start repair it, checks
// the repair, quits, and again, until it is killed: in the middle of a repair as often as not.
[[noreturn]] void RepairUntilKilled(const std::string& folder, int reportFd, unsigned seed) {
    std::mt19937 rng(seed);
    const std::string path = folder + "/prefs.db";
    const std::string garbage = folder + "/garbage";
    for (int round = 1;; ++round) {
        // Evidence of earlier rounds would only slow the folder down.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) fs::remove_all(entry.path());
        std::error_code ec;
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:  // overwritten whole (renamed over it, so the damage itself is never half done)
                test::WriteBytes(garbage, std::string(8192, static_cast<char>(round)));
                fs::rename(garbage, path, ec);
                break;
            case 1:
                fs::remove(path, ec);
                break;
            case 2:
                fs::remove(path, ec);
                fs::create_symlink(folder + "/gone.db", path, ec);
                break;
            case 3:
                fs::resize_file(path, 3000, ec);
                break;
        }
        Log log;
        auto store = SqlitePrefsStore::Open(path, log);
        if (!HoldsAllProgress(*store)) _exit(5);
        if (write(reportFd, &round, sizeof round) != sizeof round) _exit(4);
    }
}

TEST(SaveKillTest, KilledWhileRepairingTheSaveNeverLosesTheBackup) {
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        Log log;
        auto store = SqlitePrefsStore::Open(path, log);
        store->SetInt("TotalCash", 4321);
        for (int i = 0; i < ProgressKeys; ++i) store->SetString("p" + std::to_string(i), ProgressValue(i));
    }
    {
        Log log;
        SqlitePrefsStore::Open(path, log);
    }  // the clean start that takes the backup
    ASSERT_TRUE(fs::exists(path + ".bak"));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    test::KillTally tally;
    int repairs = 0;
    for (int round = 0; round < test::KillCount(); ++round) {
        std::vector<int> reports;
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 80000)(rng));
        const unsigned childSeed = rng();
        if (!test::RunAndKill([&](int fd) { RepairUntilKilled(dir.Path(), fd, childSeed); }, delay, reports)) {
            ADD_FAILURE() << "round " << round << ": the child stopped by itself (a repair lost the progress)";
            break;
        }
        ++tally.kills;
        repairs += static_cast<int>(reports.size());

        Log log;
        log.SetCapture(true);
        bool lost = false, corrupt = false;
        {
            auto store = SqlitePrefsStore::Open(path, log);
            if (!store->IsPersistent() || !HoldsAllProgress(*store)) {
                lost = true;
                tally.Problem(round, testing::PrintToString(log.Captured()));
            }
        }
        if (test::IntegrityCheck(path) != "ok") {
            corrupt = true;
            tally.Problem(round, "integrity check of the save failed");
        }
        // The backup still holds the progress: no kill let an empty save take its place.
        if (test::IntegrityCheck(path + ".bak") != "ok" || test::StoredInt(path + ".bak", "TotalCash") != 4321) {
            lost = true;
            tally.Problem(round, "the backup lost its progress");
        }
        tally.lost += lost;
        tally.corrupt += corrupt;
    }
    tally.Print("recovery");
    std::printf("reliability: %d repairs completed between the kills\n", repairs);
    EXPECT_EQ(tally.lost, 0) << testing::PrintToString(tally.firstProblems);
    EXPECT_EQ(tally.corrupt, 0) << testing::PrintToString(tally.firstProblems);
    EXPECT_GT(repairs, 0) << "no repair ever finished: the kills came too early to test anything";
}

}  // namespace
}  // namespace hw
