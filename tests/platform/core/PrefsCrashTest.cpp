// The game killed at any moment, over and over, on one save: every frame it committed is
// there afterwards, no frame is half there, and the file is sound.
#include "platform/core/SqlitePrefsStore.h"

#include "platform/core/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace hw {
namespace {

constexpr int Slots = 16;

// The child: plays frames until it is killed. Each frame writes the counter, a slot that
// rotates through the save and a string, then reports the counter once EndFrame committed it.
[[noreturn]] void PlayUntilKilled(const std::string& path, int reportFd) {
    Log log;
    auto store = SqlitePrefsStore::Open(path, log);
    for (int frame = store->GetInt("counter", 0) + 1;; ++frame) {
        store->SetInt("counter", frame);
        store->SetInt("slot" + std::to_string(frame % Slots), frame);
        store->SetString("last", std::to_string(frame) + std::string(frame % 300, '.'));
        store->EndFrame();
        if (store->PendingWrites() != 0) _exit(3);   // would make the report a lie
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    }
}

TEST(PrefsCrashTest, KilledAtRandomMomentsLosesNoCommittedFrame) {
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int reported = 0;   // the highest frame any child reported as committed

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            PlayUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        // From before its first commit (still opening the save) to a few hundred frames in.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300000)(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        for (int frame = 0; read(fds[0], &frame, sizeof frame) == sizeof frame;) reported = std::max(reported, frame);
        close(fds[0]);

        Log log;
        log.SetCapture(true);
        {
            auto store = SqlitePrefsStore::Open(path, log);
            EXPECT_FALSE(log.Contains("damaged")) << testing::PrintToString(log.Captured());
            const int counter = store->GetInt("counter", 0);
            // The frame in flight may have committed just before the kill, not reported yet.
            EXPECT_GE(counter, reported);
            EXPECT_LE(counter, reported + 1);
            if (counter > 0) {
                EXPECT_EQ(store->GetInt("slot" + std::to_string(counter % Slots)), counter) << "half a frame";
                EXPECT_EQ(store->GetString("last"), std::to_string(counter) + std::string(counter % 300, '.'));
            }
            for (int slot = 0; slot < Slots; ++slot)
                EXPECT_LE(store->GetInt("slot" + std::to_string(slot)), counter);
            reported = counter;
        }
        EXPECT_EQ(test::IntegrityCheck(path), "ok");
    }
    EXPECT_GT(reported, 0) << "no child got as far as a commit";
}

}  // namespace
}  // namespace hw
