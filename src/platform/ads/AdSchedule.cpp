#include "platform/ads/AdSchedule.h"

#include <algorithm>
#include <utility>

namespace hw {

namespace {

// Frame times are summed in floating point; this keeps a 0.5 s latency due on frame 30.
constexpr double DueSlack = 1e-9;

}  // namespace

bool AdSchedule::Reached(double time, double now) { return time <= now + DueSlack; }

void AdSchedule::At(double due, Task task) { entries.push_back({due, nextSeq++, std::move(task)}); }

AdSchedule::Task AdSchedule::TakeDue(double now, std::uint64_t bound) {
    // Entries are in the order scheduled, so the first of the earliest due time wins a tie.
    auto first = entries.end();
    for (auto it = entries.begin(); it != entries.end() && it->seq < bound; ++it)
        if (Reached(it->due, now) && (first == entries.end() || it->due < first->due)) first = it;
    if (first == entries.end()) return {};
    Task task = std::move(first->task);
    entries.erase(first);  // the rest close up in place, in order
    return task;
}

}  // namespace hw
