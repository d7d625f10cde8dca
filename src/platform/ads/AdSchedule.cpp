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

std::vector<AdSchedule::Task> AdSchedule::TakeDue(double now) {
    std::vector<Entry> due;
    std::vector<Entry> later;
    for (auto& e : entries) (Reached(e.due, now) ? due : later).push_back(std::move(e));
    entries.swap(later);
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    std::vector<Task> tasks;
    tasks.reserve(due.size());
    for (auto& e : due) tasks.push_back(std::move(e.task));
    return tasks;
}

}  // namespace hw
