#pragma once
// Kills at random moments: a child process does the work over and over until the test kills it
// with SIGKILL, then the test opens the save and counts what a kill cost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace hw::test {

// Kills per test: HAULWAY_KILLS when set (scripts/reliability), else a quick few dozen.
inline int KillCount() {
    if (const char* text = std::getenv("HAULWAY_KILLS")) {
        const int n = std::atoi(text);
        if (n > 0) return n;
    }
    return 30;
}

// What the kills cost, printed in one line that scripts/reliability reads.
struct KillTally {
    int kills = 0;
    int lost = 0;     // rounds in which a value the child had committed was gone
    int corrupt = 0;  // rounds after which the save was damaged or failed its check
    std::vector<std::string> firstProblems;

    void Problem(int round, const std::string& what) {
        if (firstProblems.size() < 10) firstProblems.push_back("round " + std::to_string(round) + ": " + what);
    }
    void Print(const char* what) const {
        std::printf("reliability: kills during %s: %d kills, %d lost, %d corrupt\n", what, kills, lost, corrupt);
        for (const auto& p : firstProblems) std::printf("  %s\n", p.c_str());
        std::fflush(stdout);
    }
};

// Starts `work` in a child (it reports through `reportFd`), kills it after `delay`, and returns
// the read end of its report pipe, drained into `reports`. False when the child ended by itself.
inline bool RunAndKill(const std::function<void(int reportFd)>& work, std::chrono::microseconds delay,
                       std::vector<int>& reports) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        work(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int value = 0; read(fds[0], &value, sizeof value) == sizeof value;) reports.push_back(value);
    close(fds[0]);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace hw::test
