#pragma once
#include <string>
#include <vector>

namespace hw {

// Which levels an autoplay drives, and in what order. A level opens as the level-selection
// screen opens it: summer level N once "levels" has reached N-1; winter level 16 once the
// winter mode is open ("levels" 14 or more, or the winter lock bought), and each later winter
// level once the one before it is done. A range that starts on a level still locked is led into:
// the autoplay first plays, from the first level not yet completed, the levels that open it.
// Those lead-in levels are played and reported, but only the asked range counts.
class AutoplayPlan {
public:
    // The progress of a save that decides which levels are open.
    struct Progress {
        int levels = 0;           // "levels": the highest summer level completed
        int levels2 = 0;          // "levels2": the highest winter level completed
        bool winterLock = false;  // "lockwinter" reads "FalsButton": the winter mode was bought
    };
    struct Entry {
        int level = 0;
        bool leadIn = false;  // played only to open the first asked level
    };

    int first = 1, last = 1;  // the asked range
    std::vector<Entry> entries;
    std::string error;  // non-empty: the range cannot be reached on this save

    // The plan for levels first..last (1 <= first <= last <= 30) on a save with `progress`.
    static AutoplayPlan Make(int first, int last, const Progress& progress);
    // Whether the level-selection screen opens `level` on a save with `progress`.
    static bool IsOpen(int level, const Progress& progress);
    // The progress after completing `level` in its own mode, as the level flow stores it.
    static Progress AfterCompleting(int level, Progress progress);
};

}  // namespace hw
