#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace hw {

class SceneObject;

// Checks the 30 levels of the gameplay scene before anyone drives them: the loading point
// with the level's cargo, the delivery point, at least three parking spots, the finish line,
// a route that stops in the loading point, then in the delivery point, then goes on beyond
// the finish line, a "failed" surface for lost cargo, rivers that are water volumes (never
// solid), roads that can be built, trigger volumes on every trigger and physics data the
// world accepts.
class LevelCheck {
public:
    static constexpr int LevelCount = 30;

    struct Result {
        std::vector<std::string> problems;   // "level N: what is wrong", or a problem of the whole scene
        int broken = 0;                      // levels with at least one problem
        bool checked = true;                 // false: the scene could not be read, no level was checked
        bool ok() const { return problems.empty(); }
    };

    // Reads the gameplay scene of the asset folder `assetsDir` (the game boots on a scratch
    // save for its types and templates, nothing is woken) and checks every level.
    static Result Run(const std::string& assetsDir);

    // The rules for one level holder; `startPose` is the level's start pose (may be null).
    static std::vector<std::string> CheckLevel(int level, const SceneObject& holder, const SceneObject* startPose);

    // --check-levels: prints each problem and the tally; 0 when every level passes.
    static int Main(const std::string& assetsDir, std::ostream& out);
};

}  // namespace hw
