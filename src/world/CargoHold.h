#pragma once
#include <array>
#include <string>
#include <string_view>

namespace hw {

class SceneObject;
class Engine;

// The truck as the level world sees it: the root object tagged "Player" carries the body;
// child 0 is the cargo holder, whose children are the cargo slots in the fixed order of
// `Kinds`, all hidden while the truck is empty.
class CargoHold {
public:
    static constexpr std::array<std::string_view, 7> Kinds = {"wood",  "crate", "cement", "drum",
                                                              "wheel", "block", "barrel"};

    // Slot index of a cargo kind, compared exactly; -1 for any other text.
    static int SlotOf(std::string_view tag);

    // Slot `index` of the truck's cargo holder, or nullptr with `problem` saying what the
    // truck lacks.
    static SceneObject* Slot(SceneObject& truck, int index, std::string& problem);

    // Holds the truck still (its body kinematic) or hands it back to the driving model.
    // False with `problem` set when the object has no body.
    static bool SetHeld(SceneObject& truck, bool held, std::string& problem);

    // Shows or hides the truck's piece of cargo `kind`. A kind outside `Kinds` moves nothing
    // and is no problem; false with `problem` set when the truck lacks the slot.
    static bool ShowCargo(SceneObject& truck, std::string_view kind, bool shown, std::string& problem);

    // Releases whatever truck is in play now (tagged "Player"), not one remembered earlier:
    // after a revive the truck that entered may be gone. False with `problem` set.
    static bool ReleaseTruckInPlay(Engine& engine, std::string& problem);
};

}  // namespace hw
