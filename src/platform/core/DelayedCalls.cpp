/*
 * Holds operations to be invoked on components at a given time. Schedule appends to `calls`;
 * RunDue moves what is due into `due`, sorts it and invokes it, so operations can schedule more
 * without disturbing the loop. Cancel only marks entries, and RunDue skips or drops the marked
 * ones.
 */
#include "platform/core/DelayedCalls.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
constexpr size_t ExpectedCalls = 64;
}

DelayedCalls::DelayedCalls() {
    calls.reserve(ExpectedCalls);
    due.reserve(ExpectedCalls);
}

void DelayedCalls::Schedule(Component& target, const OpInfo& op, double dueAt, float repeat) {
    Call c;
    c.target = &target;
    c.raw = &target;
    c.op = &op;
    c.due = dueAt;
    c.repeat = repeat;
    c.seq = nextSeq++;
    calls.push_back(std::move(c));
}

// Both lists are searched because an operation may cancel a call that RunDue has already taken
// out. Marking instead of erasing keeps that running loop valid.
void DelayedCalls::Cancel(const Component& target) {
    for (auto* list : {&calls, &due})
        for (auto& c : *list)
            if (c.raw == &target) c.cancelled = true;
}

void DelayedCalls::Cancel(const Component& target, std::string_view op) {
    for (auto* list : {&calls, &due})
        for (auto& c : *list)
            if (c.raw == &target && c.op->name == op) c.cancelled = true;
}

// Looks only at `calls`, so a call taken out for the current step no longer counts, and a
// repeating one counts again only after its operation returns.
bool DelayedCalls::IsPending(const Component& target, std::string_view op) const {
    for (const auto& c : calls)
        if (!c.cancelled && c.raw == &target && c.op->name == op && c.target) return true;
    return false;
}

void DelayedCalls::RunDue(double now, Log& log) {
    // Take out what is due; calls scheduled while these run stay for a later frame.
    due.clear();
    auto keep = calls.begin();
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        bool dead = it->cancelled || !it->target;
        if (dead) continue;
        if (it->due <= now)
            due.push_back(std::move(*it));
        else
            *keep++ = std::move(*it);
    }
    calls.erase(keep, calls.end());
    // std::sort does not keep the order of equal elements, so `seq` settles ties: of two calls due
    // at 2.0, the one with seq 3 runs before seq 5.
    std::sort(due.begin(), due.end(),
              [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& c : due) {
        Component* target = c.target.Get();
        if (!target) continue;
        // A call cancelled by an earlier call of this same step does not run.
        if (c.cancelled) continue;
        try {
            c.op->invoke(*target, {});
        } catch (const std::exception& e) {
            log.Error("delayed call " + c.op->name + " failed: " + e.what());
        }
        // The operation may have cancelled its own call or destroyed its target, so both are
        // checked again. A call that threw still repeats. The next time counts from `due`, not
        // `now`: due at 1.0 with repeat 0.5 and run at 1.2, it is next due at 1.5.
        if (c.repeat > 0 && !c.cancelled && c.target) {
            Call again = c;
            again.due = c.due + c.repeat;
            again.seq = nextSeq++;
            calls.push_back(std::move(again));
        }
    }
    due.clear();
}

}  // namespace hw
