#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/FixedStepper.h"

namespace hw {

// The fixed-step work of a physics world (autopilots, vehicles, path followers), in
// StepOrder, ties in registration order. While the list is being walked, one removed leaves
// a hole that is swept up afterwards and one added waits until the walk is over, so it is
// first called at the next walk; nothing is copied or searched per step.
class StepperList {
public:
    // Registers `s` once; a second Add is ignored.
    void Add(FixedStepper& s);
    void Remove(FixedStepper& s);
    bool Has(const FixedStepper* s) const;

    // Calls `fn` on each stepper registered when the walk began and still registered.
    template <class Fn>
    void ForEach(Fn&& fn) {
        Held held(*this);
        for (size_t i = 0, n = slots.size(); i < n; ++i)
            if (FixedStepper* s = slots[i].stepper) fn(*s);
    }

    // Looks at each registered stepper, changing nothing.
    template <class Fn>
    void Visit(Fn&& fn) const {
        for (const Slot& s : slots)
            if (s.stepper) fn(static_cast<const FixedStepper&>(*s.stepper));
    }

    // While held (calls nest), additions wait and removals leave holes, as during a walk:
    // a physics step holds the list from its first stepper call to its last event.
    void Hold() { ++walks; }
    void Release();
    // Holds the list for as long as it lives, also when a stepper or a handler throws.
    class Held {
    public:
        explicit Held(StepperList& list) : list(list) { list.Hold(); }
        ~Held() { list.Release(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        StepperList& list;
    };

private:
    struct Slot {
        FixedStepper* stepper;  // nullptr: removed during a walk
        int order;
        uint64_t serial;
    };
    void Insert(const Slot& slot);

    std::vector<Slot> slots, added;
    uint64_t nextSerial = 1;
    int walks = 0;
    bool holes = false;
};

}  // namespace hw
