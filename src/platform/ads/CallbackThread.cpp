#include "platform/ads/CallbackThread.h"

#include <utility>

namespace hw {

CallbackThread::CallbackThread(Log* log) : queue(log), thread([this] { Run(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    idle.notify_all();
    thread.join();
}

void CallbackThread::Post(std::function<void()> callback) {
    if (!callback) return;
    {
        // Counted under the same lock the thread reads, so WaitIdle never sees it early.
        std::lock_guard lock(mutex);
        if (stopping) return;
        queue.Post(std::move(callback));
        ++posted;
    }
    wake.notify_one();
}

void CallbackThread::WaitIdle() {
    if (IsCurrent()) return;  // waiting for ourselves would never end
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return done == posted || stopping; });
}

void CallbackThread::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return done != posted || stopping; });
        if (stopping) return;
        lock.unlock();
        std::size_t ran = queue.Drain();
        lock.lock();
        done += ran;
        if (done == posted) idle.notify_all();
    }
}

}  // namespace hw
