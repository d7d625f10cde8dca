#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace hw {

// Answers a simulated network owes, each with the simulated time it falls due. Taken in
// due order, ties in the order they were scheduled, so a run replays the same way every
// time. Not thread-safe: its owner guards it. Taking a task allocates nothing: the storage
// grows only when a task is scheduled.
//
// A tick takes what is due one task at a time, among those scheduled before it began:
//     for (auto bound = schedule.Bound(); auto task = schedule.TakeDue(now, bound);) task();
// so what a task schedules waits for a later tick, whatever time it is due.
class AdSchedule {
public:
    using Task = std::function<void()>;

    // Schedules a task for simulated time `due`.
    void At(double due, Task task);
    // The bound that leaves out every task scheduled from now on.
    std::uint64_t Bound() const { return nextSeq; }
    // Removes and returns the first task due by `now` among those scheduled before `bound`
    // (earliest due first, ties in the order scheduled); an empty task when none is.
    Task TakeDue(double now, std::uint64_t bound);
    // Tasks not yet taken.
    std::size_t Pending() const { return entries.size(); }
    // True when simulated time `now` has reached `time`, allowing for summed frame steps.
    static bool Reached(double time, double now);

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        Task task;
    };
    std::vector<Entry> entries;  // in the order scheduled
    std::uint64_t nextSeq = 0;
};

}  // namespace hw
