/*
 * Finds and switches parts of a truck object: its body, and the cargo pieces under its first
 * child. No state is kept, so each call walks the object tree again. A failure comes back as false
 * or nullptr with the reason in `problem`, which is left untouched on success.
 */
#include "world/CargoHold.h"

#include "facts/LevelFacts.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

// A kind's position in Kinds is used directly as a child index. This compares only the counts, so
// a change of order has to be matched by hand in the truck's slots.
static_assert(CargoHold::Kinds.size() == LevelFacts::CargoSlots, "a cargo kind for every slot of the level table");

int CargoHold::SlotOf(std::string_view tag) {
    // "cement" gives 2, the holder's third child; "Cement" gives -1.
    for (size_t i = 0; i < Kinds.size(); ++i)
        if (Kinds[i] == tag) return static_cast<int>(i);
    return -1;
}

SceneObject* CargoHold::Slot(SceneObject& truck, int index, std::string& problem) {
    SceneObject* holder = truck.GetChild(0);
    if (!holder) {
        problem = "the truck " + truck.Path() + " has no cargo holder (child 0)";
        return nullptr;
    }
    SceneObject* slot = holder->GetChild(index);
    if (!slot) {
        problem = "the cargo holder " + holder->Path() + " has " + std::to_string(holder->childCount()) +
                  " slots, no slot " + std::to_string(index);
        return nullptr;
    }
    return slot;
}

bool CargoHold::SetHeld(SceneObject& truck, bool held, std::string& problem) {
    auto* body = truck.GetComponent<Rigidbody>();
    if (!body) {
        // One message for both directions, so a truck without a body is reported once.
        problem = "the truck " + truck.Path() + " has no Rigidbody; it is neither held nor released";
        return false;
    }
    body->SetKinematic(held);
    return true;
}

bool CargoHold::ShowCargo(SceneObject& truck, std::string_view kind, bool shown, std::string& problem) {
    int slot = SlotOf(kind);
    // Has to come before Slot, which would otherwise look up child -1 and report a problem.
    if (slot < 0) return true;
    SceneObject* piece = Slot(truck, slot, problem);
    if (!piece) return false;
    piece->SetActive(shown);
    return true;
}

bool CargoHold::ReleaseTruckInPlay(Engine& engine, std::string& problem) {
    SceneObject* truck = engine.FindWithTag("Player");
    if (!truck) {
        problem = "no object tagged Player to release";
        return false;
    }
    return SetHeld(*truck, false, problem);
}

}  // namespace hw
