/*
 * Keeps suspended coroutines in one list and resumes each when its wait is over, until it ends,
 * fails, is stopped or loses its owner. Start runs a routine to its first wait; RunDue and
 * RunEndOfFrame carry it on from there, with Arm recording each new wait. During those two steps
 * stops are only noted, and Sweep removes dead entries afterwards, so no index shifts under the
 * loop.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hw {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries)
        if (e.handle) e.handle.destroy();
}

// Returns 0 only for an empty routine, as ids count from 1. A routine that ends or fails before
// its first wait still gets an id but never enters the list.
RoutineId RoutineScheduler::Start(Component& owner, Routine routine, const Time& time, Log& log) {
    Entry e;
    e.id = nextId++;
    e.owner = &owner;
    e.raw = &owner;
    e.handle = routine.Release();
    if (!e.handle) return 0;
    RoutineId id = e.id;
    // Runs at once up to its first wait.
    if (!Resume(e, time, log)) {
        e.handle.destroy();
        return id;
    }
    entries.push_back(std::move(e));
    return id;
}

// False means finished or failed, and the caller must then destroy the frame, which stays
// suspended at its end. Exceptions are logged here so that one routine cannot cut the step short
// for the others.
bool RoutineScheduler::Resume(Entry& e, const Time& time, Log& log) {
    e.handle.promise().wait = {};
    e.handle.resume();
    if (auto err = e.handle.promise().error) {
        e.handle.promise().error = nullptr;
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            log.Error(std::string("a routine failed: ") + ex.what());
        } catch (...) {
            log.Error("a routine failed");
        }
        return false;
    }
    if (e.handle.done()) return false;
    Arm(e, time);
    return true;
}

// Deadlines are absolute: a wait of 3 seconds begun at time 10 is due once that clock reaches 13.
void RoutineScheduler::Arm(Entry& e, const Time& time) {
    e.wait = e.handle.promise().wait;
    e.frame = time.frameCount;
    if (e.wait.kind == RoutineWait::Kind::Seconds)
        e.resumeAt = time.time + e.wait.seconds;
    else if (e.wait.kind == RoutineWait::Kind::RealSeconds)
        e.resumeAt = time.unscaledTime + e.wait.seconds;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries)
        if (e.id == id) e.stopped = true;
    // The routine being resumed is moved out of the list, so the loop above cannot mark it;
    // StopRequested finds it by this id once it suspends.
    if (running)
        stoppedIds.push_back(id);
    else
        Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    // Compares the plain address because the owner handle reads as null once the component is
    // destroyed.
    for (auto& e : entries)
        if (e.raw == &owner) e.stopped = true;
    if (running)
        stoppedOwners.push_back(&owner);
    else
        Sweep();
}

bool RoutineScheduler::StopRequested(const Entry& e) const {
    if (!e.owner) return true;
    for (auto id : stoppedIds)
        if (id == e.id) return true;
    for (auto* o : stoppedOwners)
        if (o == e.raw) return true;
    return false;
}

void RoutineScheduler::Sweep() {
    auto dead = [](Entry& e) {
        if (e.stopped || !e.owner) {
            if (e.handle) e.handle.destroy();
            e.handle = {};
            return true;
        }
        return false;
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), dead), entries.end());
}

void RoutineScheduler::RunDue(const Time& time, Log& log) {
    running = true;
    // Only routines that existed before this step; ones started now wait for the next frame.
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (e.stopped || !e.owner) continue;
        bool due = false;
        switch (e.wait.kind) {
            case RoutineWait::Kind::Seconds:
                due = time.time >= e.resumeAt;
                break;
            case RoutineWait::Kind::RealSeconds:
                due = time.unscaledTime >= e.resumeAt;
                break;
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::NextFrame:
                // A wait begun in frame 100 is due from frame 101, even if this step runs twice in
                // one frame.
                due = time.frameCount > e.frame;
                break;
            case RoutineWait::Kind::EndOfFrame:
                due = false;
                break;
        }
        if (!due) continue;
        // Resume may start new routines and grow the vector: work on a moved-out copy.
        Entry work = std::move(e);
        // The emptied slot must give up its handle, or Sweep would destroy a frame that work still
        // owns.
        e.stopped = true;
        e.handle = {};
        // A surviving routine goes back by index, since e dangles if the vector grew meanwhile.
        if (Resume(work, time, log) && !StopRequested(work)) {
            entries[i] = std::move(work);
        } else if (work.handle) {
            work.handle.destroy();
        }
    }
    running = false;
    // Kept past this step, these requests would also stop routines the same component starts
    // later.
    stoppedIds.clear();
    stoppedOwners.clear();
    Sweep();
}

void RoutineScheduler::RunEndOfFrame(const Time& time, Log& log) {
    running = true;
    size_t count = entries.size();
    // A routine that waits for the end of the frame again returns to a slot already passed, so it
    // resumes once per call.
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (e.stopped || !e.owner || e.wait.kind != RoutineWait::Kind::EndOfFrame) continue;
        Entry work = std::move(e);
        e.stopped = true;
        e.handle = {};
        if (Resume(work, time, log) && !StopRequested(work)) {
            entries[i] = std::move(work);
        } else if (work.handle) {
            work.handle.destroy();
        }
    }
    running = false;
    stoppedIds.clear();
    stoppedOwners.clear();
    Sweep();
}

}  // namespace hw
