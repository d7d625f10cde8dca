#include "platform/ads/MainThreadExecutor.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace hw {

void MainThreadExecutor::Post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex);
    queue.push_back(std::move(task));
}

std::size_t MainThreadExecutor::Drain() {
    if (draining) return 0;
    // Take the whole batch under the lock and run it outside: tasks posted meanwhile,
    // including by these tasks, wait for the next Drain. The two lists trade places, each
    // keeping its storage.
    {
        std::lock_guard lock(mutex);
        running.swap(queue);
    }
    draining = true;
    for (auto& task : running) {
        try {
            task();
        } catch (const std::exception& e) {
            if (log) log->Error(std::string("ads: a queued task failed: ") + e.what());
        } catch (...) {
            if (log) log->Error("ads: a queued task failed with an unknown error");
        }
    }
    draining = false;
    const std::size_t ran = running.size();
    running.clear();
    return ran;
}

std::size_t MainThreadExecutor::Pending() const {
    std::lock_guard lock(mutex);
    return queue.size();
}

}  // namespace hw
