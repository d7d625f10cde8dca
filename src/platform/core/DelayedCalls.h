#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace hw {

class Component;
struct OpInfo;
class Log;

// Calls of operations by name after a delay of game time (`Invoke("CarGoActive", 2)`).
// Due calls run in due-time order, ties in the order they were scheduled.
class DelayedCalls {
public:
    // Room for the calls a level keeps waiting at once, so that scheduling one and running
    // those due does not allocate while it plays (more still fit: the lists grow, once).
    DelayedCalls();

    void Schedule(Component& target, const OpInfo& op, double due, float repeat);
    void Cancel(const Component& target);
    void Cancel(const Component& target, std::string_view op);
    bool IsPending(const Component& target, std::string_view op) const;
    // Runs every call due at `now`. Calls scheduled while running wait for the next frame.
    void RunDue(double now, Log& log);
    size_t PendingCount() const { return calls.size(); }

private:
    struct Call {
        Ref<Component> target;
        const Component* raw = nullptr;  // for cancellation by identity
        const OpInfo* op = nullptr;
        double due = 0;
        float repeat = 0;
        uint64_t seq = 0;
        bool cancelled = false;
    };
    std::vector<Call> calls;
    std::vector<Call> due;  // reused each frame
    uint64_t nextSeq = 0;
};

}  // namespace hw
