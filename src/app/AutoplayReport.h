#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace hw {

// What an autoplay saw of each level it drove, the line it prints for it, and whether the
// whole run passes.
class AutoplayReport {
public:
    enum class Outcome { Complete, Failed, NotPlayed };

    struct Level {
        int level = 0;
        bool leadIn = false;  // played only to open the first asked level
        Outcome outcome = Outcome::NotPlayed;
        std::string reason;               // why it failed or was not played ("time", "stuck ...")
        double seconds = 0;               // level time on the timer: at the finish line, or at the end
        int limit = 0;                    // the level's time limit
        int coins = 0;                    // "TotalCash" when the level ended
        int coinsGained = 0;              // "TotalCash" after minus before
        bool delivered = false;           // the cargo was loaded, left the truck and lies at the site
        bool progressSaved = false;       // "levels" / "levels2" reached the level as its mode stores it
        int revives = 0;                  // revives taken on the failed panel
        std::vector<std::string> losses;  // what ended each try that was revived ("cargo lost at 84.2 s")
    };

    // What a level must show to pass beyond being complete.
    struct Checks {
        double minSpareShare = 0;   // share of the limit still left at the finish (0.25 = 25 %)
        bool strict = false;        // no revive may be needed (a clean drive)
        bool expectRevive = false;  // the run is meant to lose its cargo once and revive
    };

    // Coins a completed level pays.
    static constexpr int LevelReward = 500;

    std::vector<Level> levels;
    Checks checks;

    // The faults of a level against the checks; empty when it passes.
    std::vector<std::string> Faults(const Level& l) const;
    bool Passed(const Level& l) const { return l.outcome == Outcome::Complete && Faults(l).empty(); }
    // Every asked level (lead-ins do not count) passed.
    bool Passed() const;

    // "level 1: complete in 112.4 s of 200 s, coins 1500", or why it failed.
    std::string Line(const Level& l) const;
    // "autoplay: 3 of 3 levels complete, 341.2 s of level time, coins 2600".
    std::string Summary() const;
    // Every line and the summary.
    void Print(std::ostream& out) const;
};

}  // namespace hw
