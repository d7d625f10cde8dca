#pragma once

namespace hw {

// The fixed facts of the game's 30 levels, in one place: every part of the game that needs one
// reads it here. tools/levelgen/levelgen.py builds the level files from the same facts, and a
// test compares the two tables (LevelFactsTest).
class LevelFacts {
public:
    static constexpr int Count = 30;
    // Levels 1 to 15 are the summer set, 16 to 30 the winter set.
    static constexpr int LastSummer = 15;
    static constexpr int FirstWinter = LastSummer + 1;
    // The number of cargo slots on a truck's holder (its kinds: CargoHold::Kinds).
    static constexpr int CargoSlots = 7;

    static constexpr bool IsLevel(int level) { return level >= 1 && level <= Count; }
    static constexpr bool IsSummer(int level) { return level >= 1 && level <= LastSummer; }
    static constexpr bool IsWinter(int level) { return level >= FirstWinter && level <= Count; }
    // The saved "mode" a level is played in: 1 summer, 2 winter.
    static constexpr int Mode(int level) { return IsWinter(level) ? 2 : 1; }
    // The level's place in its own set, 1 to 15 (level 16 is winter's first).
    static constexpr int InSet(int level) { return IsWinter(level) ? level - LastSummer : level; }

    // Seconds the level allows; 0 for a number that is no level.
    static int TimeLimit(int level);
    // The truck's cargo slot the level carries (0 to CargoSlots - 1); -1 for no level.
    static int CargoSlot(int level);
    // The level opens with the rating panel (every fifth level from the third).
    static bool AsksForRating(int level);
};

}  // namespace hw
