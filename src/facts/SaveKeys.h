#pragma once

// The keys of the player's save, spelled as the game has always written them (a save from any
// earlier version reads the same; never rename one). Code reads and writes the save through
// these names, not through literals.
namespace hw::SaveKeys {

// --- Progress ---
inline constexpr const char* Levels = "levels";                  // the highest summer level completed (0-15)
inline constexpr const char* Levels2 = "levels2";                // the highest winter level completed (15-30)
inline constexpr const char* Mode = "mode";                      // the set being played: 1 summer, 2 winter
inline constexpr const char* TotalCash = "TotalCash";            // the coin balance
inline constexpr const char* SelectedPlayer = "SelectedPlayer";  // the truck driven, 0-4
inline constexpr const char* CurrentLevel = "CurrentLevel";      // the level last chosen
inline constexpr const char* Unlocked = "unlocked";  // the unlock count; 1 once the store unlocked everything
inline constexpr const char* IsLevelSelection = "isLevelSelection";  // the menu opens on the level list

// --- What was bought (text flags: "true", or "FalsButton" for the winter lock) ---
inline constexpr const char* LockWinter = "lockwinter";              // the winter mode
inline constexpr const char* AllLevels = "AllLevels";                // every level
inline constexpr const char* AllLevelsButton = "AllLevelsButton";    // every summer level
inline constexpr const char* AllLevelsButton2 = "AllLevelsButton2";  // every winter level
inline constexpr const char* AllTrucks = "alltrucks";                // every truck
inline constexpr const char* AllTruckButton = "AllTruckButton";      // the all-trucks offer's button state
inline constexpr const char* PlayerLock = "PlayerLock";              // + truck index: that truck is owned
inline constexpr const char* AdCount = "AdCount";                    // + pack index: ads watched towards it

// --- Daily reward ---
inline constexpr const char* DailyReward = "DailyReward";        // "true": a reward waits; "false": taken
inline constexpr const char* DailyRewardDay = "DailyRewardDay";  // the day it was last taken

// --- Sound ---
inline constexpr const char* Music = "music";  // 0: the music plays, 1: switched off
inline constexpr const char* Sound = "Sound";  // 1: the effects play, 0: switched off

}  // namespace hw::SaveKeys
