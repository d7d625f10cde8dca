/*
 * Keeps steppers sorted while letting them come and go in the middle of a walk. With no walk open,
 * changes edit the sorted list at once. During one, additions queue up and removals only blank
 * their slot, so the walker's index stays valid until the last release sweeps and merges.
 */
#include "platform/physics/StepperList.h"

#include <algorithm>

namespace hw {

void StepperList::Add(FixedStepper& s) {
    if (Has(&s)) return;
    // The order is read once, here; a later change of StepOrder does not move the slot.
    Slot slot{&s, s.StepOrder(), nextSerial++};
    if (walks > 0)
        added.push_back(slot);
    else
        Insert(slot);
}

void StepperList::Remove(FixedStepper& s) {
    // One added and removed within the same walk exists only in this queue.
    added.erase(std::remove_if(added.begin(), added.end(), [&](const Slot& x) { return x.stepper == &s; }),
                added.end());
    if (walks == 0) {
        slots.erase(std::remove_if(slots.begin(), slots.end(), [&](const Slot& x) { return x.stepper == &s; }),
                    slots.end());
        return;
    }
    for (Slot& x : slots)
        if (x.stepper == &s) {
            x.stepper = nullptr;
            holes = true;
        }
}

bool StepperList::Has(const FixedStepper* s) const {
    for (const Slot& x : slots)
        if (x.stepper == s) return true;
    for (const Slot& x : added)
        if (x.stepper == s) return true;
    return false;
}

void StepperList::Release() {
    if (--walks > 0) return;
    if (holes) {
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& x) { return !x.stepper; }), slots.end());
        holes = false;
    }
    for (const Slot& s : added) Insert(s);
    added.clear();
}

void StepperList::Insert(const Slot& slot) {
    // Serials only grow, so a new slot goes after every slot of its order.
    auto at = std::upper_bound(slots.begin(), slots.end(), slot.order,
                               [](int order, const Slot& x) { return order < x.order; });
    slots.insert(at, slot);
}

}  // namespace hw
