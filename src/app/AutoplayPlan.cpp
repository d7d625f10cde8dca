#include "app/AutoplayPlan.h"

#include <algorithm>

#include "facts/LevelFacts.h"
#include "frontend/SelectLevel.h"

namespace hw {

namespace {
constexpr int WinterOpensAt = LevelFacts::LastSummer - 1;  // "levels" from which the winter mode is open
}  // namespace

bool AutoplayPlan::IsOpen(int level, const Progress& p) {
    if (!LevelFacts::IsLevel(level)) return false;
    if (level <= LevelFacts::LastSummer) return level - 1 <= p.levels;
    bool winterOpen = p.levels >= WinterOpensAt || p.winterLock;
    return winterOpen && level - LevelFacts::FirstWinter <= SelectLevel::LastOpenWinterButton(p.levels2);
}

AutoplayPlan::Progress AutoplayPlan::AfterCompleting(int level, Progress p) {
    if (level <= LevelFacts::LastSummer)
        p.levels = std::max(p.levels, level);
    else
        p.levels2 = std::max(p.levels2, level);
    return p;
}

AutoplayPlan AutoplayPlan::Make(int first, int last, const Progress& progress) {
    AutoplayPlan plan;
    plan.first = first;
    plan.last = last;
    Progress p = progress;
    // Lead in along the game's own unlock order: the summer levels one after another until the
    // winter mode opens, then the winter levels one after another.
    while (!IsOpen(first, p)) {
        int next = 0;
        if (first <= LevelFacts::LastSummer || (p.levels < WinterOpensAt && !p.winterLock))
            next = p.levels + 1;
        else
            next = p.levels2 <= LevelFacts::LastSummer ? LevelFacts::FirstWinter : p.levels2 + 1;
        if (next < 1 || !IsOpen(next, p)) {
            // A save whose progress opens nothing ("levels" below 0) cannot be led in.
            plan.entries.clear();
            plan.error = "level " + std::to_string(first) +
                         " is locked on this save and no open level leads to it "
                         "(\"levels\" is " +
                         std::to_string(progress.levels) + ")";
            return plan;
        }
        plan.entries.push_back({next, true});
        p = AfterCompleting(next, p);
    }
    for (int level = first; level <= last; ++level) plan.entries.push_back({level, false});
    return plan;
}

}  // namespace hw
