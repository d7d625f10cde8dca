#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/ads/MainThreadExecutor.h"

namespace hw {

class Log;

// The main ad network's own thread: every callback of that network runs here, one at a
// time, in the order handed over. Destroying it stops the thread: the callback that is
// running finishes, the ones still queued are dropped.
class CallbackThread {
public:
    explicit CallbackThread(Log* log = nullptr);
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    // Queues a callback for the thread; safe from any thread.
    void Post(std::function<void()> callback);
    // Blocks until everything posted so far has run; returns at once on the thread itself.
    void WaitIdle();
    // True when called from inside a callback on this thread.
    bool IsCurrent() const { return std::this_thread::get_id() == thread.get_id(); }

private:
    void Run();

    MainThreadExecutor queue;  // the thread drains it as the main thread drains its own
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::uint64_t posted = 0;
    std::uint64_t done = 0;
    bool stopping = false;
    std::thread thread;  // last: it starts once everything above exists
};

}  // namespace hw
