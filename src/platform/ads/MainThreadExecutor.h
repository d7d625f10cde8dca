#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace hw {

class Log;

// Work handed to the game's main thread. Any thread may Post; the main thread runs the
// queue with Drain once a frame (after the components' updates begin). Tasks run in the
// order posted, each exactly once, and with no lock held, so a task may post again: what
// it posts runs in the next Drain, never in the one that is running. One thread drains a given
// executor; the queue's storage is kept from Drain to Drain, so posting and draining allocate
// only for a task too big to sit inside its std::function.
class MainThreadExecutor {
public:
    // A failing task is logged to `log` (when given) and the queue goes on.
    explicit MainThreadExecutor(Log* log = nullptr) : log(log) {}
    MainThreadExecutor(const MainThreadExecutor&) = delete;
    MainThreadExecutor& operator=(const MainThreadExecutor&) = delete;

    // Queues a task; safe from any thread. Empty tasks are ignored.
    void Post(std::function<void()> task);
    // Runs every task queued before the call, in order; returns how many ran. A Drain called
    // from inside a task runs nothing: the tasks it would take wait for the next one.
    std::size_t Drain();
    // Number of tasks waiting for the next Drain.
    std::size_t Pending() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::vector<std::function<void()>> running;  // the batch of the Drain under way; empty between
    bool draining = false;                       // read and written by the draining thread only
    Log* log;
};

}  // namespace hw
