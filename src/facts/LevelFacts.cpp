/*
 * Answers questions about a level from tables fixed at compile time, with a fallback for numbers
 * outside 1 to 30.
 */
#include "facts/LevelFacts.h"

#include <array>
#include <cstddef>

namespace hw {

namespace {
// Index = level - 1.
constexpr std::array<int, LevelFacts::Count> Limits = {200, 230, 250, 280, 300, 270, 330, 340, 350, 480,
                                                       380, 390, 340, 350, 500, 300, 310, 320, 350, 460,
                                                       470, 490, 500, 510, 520, 330, 340, 400, 500, 400};
// Level 16 reads index 15, slot 3. Leaving out an entry still compiles: the later ones shift and
// the last becomes 0.
constexpr std::array<int, LevelFacts::Count> Cargo = {0, 1, 2, 3, 4, 5, 1, 6, 0, 4, 6, 5, 0, 3, 1,
                                                      3, 6, 5, 2, 4, 1, 5, 6, 0, 6, 6, 5, 0, 1, 3};
constexpr std::array<int, 6> RatingLevels = {3, 8, 13, 18, 23, 28};
}  // namespace

int LevelFacts::TimeLimit(int level) { return IsLevel(level) ? Limits[static_cast<std::size_t>(level - 1)] : 0; }

int LevelFacts::CargoSlot(int level) { return IsLevel(level) ? Cargo[static_cast<std::size_t>(level - 1)] : -1; }

// Needs no range check, since a number that is no level matches nothing in the list.
bool LevelFacts::AsksForRating(int level) {
    for (int n : RatingLevels)
        if (n == level) return true;
    return false;
}

}  // namespace hw
