#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace hw {

class Component;
class Log;
struct Time;

// Runs the timed routines of all components. A routine runs at once up to its first wait,
// then from the routine step of the frames in which its wait is over.
class RoutineScheduler {
public:
    RoutineId Start(Component& owner, Routine routine, const Time& time, Log& log);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    // Resumes routines whose wait for time or for the next frame is over.
    void RunDue(const Time& time, Log& log);
    // Resumes routines waiting for the end of this frame.
    void RunEndOfFrame(const Time& time, Log& log);
    size_t Count() const { return entries.size(); }
    ~RoutineScheduler();

private:
    struct Entry {
        RoutineId id = 0;
        Ref<Component> owner;
        const Component* raw = nullptr;
        Routine::Handle handle;
        RoutineWait wait;
        double resumeAt = 0;
        int64_t frame = 0;  // frame in which it last waited
        bool stopped = false;
    };
    // Resumes one entry and records its next wait; false when it has finished.
    bool Resume(Entry& e, const Time& time, Log& log);
    void Arm(Entry& e, const Time& time);
    void Sweep();

    bool StopRequested(const Entry& e) const;

    std::vector<Entry> entries;
    // Stops asked for while a routine runs (its entry is moved out meanwhile).
    std::vector<RoutineId> stoppedIds;
    std::vector<const Component*> stoppedOwners;
    RoutineId nextId = 1;
    bool running = false;
};

}  // namespace hw
