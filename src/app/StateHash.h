#pragma once
#include <cstdint>
#include <string>

namespace hw {

class Engine;

// A fingerprint of the game's state at one moment: the save (every key and value) and every
// active object of the active and the persistent scene (its path, tag, layer, active flag,
// world transform and the reflected fields of its enabled components). Two runs of the same
// input on the same save must end on the same fingerprint; addresses, wall-clock time and
// the log stay out of it.
class StateHash {
public:
    static std::uint64_t Of(const Engine& engine);
    // The fingerprint as 16 hexadecimal digits.
    static std::string Text(const Engine& engine);
};

}  // namespace hw
