#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace hw {

// Answers a simulated network owes, each with the simulated time it falls due. Taken in
// due order, ties in the order they were scheduled, so a run replays the same way every
// time. Not thread-safe: its owner guards it.
class AdSchedule {
public:
    using Task = std::function<void()>;

    // Schedules a task for simulated time `due`.
    void At(double due, Task task);
    // Removes and returns the tasks due by `now`, in order.
    std::vector<Task> TakeDue(double now);
    // True when simulated time `now` has reached `time`, allowing for summed frame steps.
    static bool Reached(double time, double now);

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        Task task;
    };
    std::vector<Entry> entries;
    std::uint64_t nextSeq = 0;
};

}  // namespace hw
