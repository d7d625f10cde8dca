#pragma once
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace hw {

// One event of an ad handle (loaded, closed, paid...). Handlers are added on the game's
// thread and fired on the network's thread, so the list is guarded; handlers run outside
// the lock, so a handler may add another handler or touch the ad without deadlocking.
template <typename... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Subscribes a handler; it runs on every later firing.
    void Add(Handler handler) {
        std::lock_guard lock(mutex);
        handlers.push_back(std::move(handler));
    }

    // Drops every handler.
    void Clear() {
        std::lock_guard lock(mutex);
        handlers.clear();
    }

    // Calls every handler in subscription order; called by the network.
    void Fire(const Args&... args) const {
        std::vector<Handler> copy;
        {
            std::lock_guard lock(mutex);
            copy = handlers;
        }
        for (const auto& h : copy)
            if (h) h(args...);
    }

private:
    mutable std::mutex mutex;
    std::vector<Handler> handlers;
};

}  // namespace hw
