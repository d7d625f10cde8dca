#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace hw {

class SceneObject;
class TypeRegistry;

// Checks the 30 levels of the gameplay scene before anyone drives them: the loading point
// with the level's cargo, the delivery point, at least three parking spots, the finish line,
// a route that stops in the loading point, then in the delivery point, then goes on beyond
// the finish line, a "failed" surface for lost cargo, ground that meets every road and reaches
// past the far plane, rivers that are water volumes (never solid), roads that can be built,
// trigger volumes on every trigger and physics data the world accepts.
class LevelCheck {
public:
    struct Result {
        std::vector<std::string> problems;  // "level N: what is wrong", or a problem of the whole scene
        int levels = 0;                     // levels checked
        int broken = 0;                     // levels with at least one problem
        bool checked = true;                // false: the scene could not be read, no level was checked
        bool ok() const { return problems.empty(); }
    };

    // Reads the gameplay scene of the asset folder `assetsDir` (the game boots on a scratch
    // save for its types and templates, nothing is woken) and checks every level, or only
    // level `onlyLevel` (the others' files are then not read).
    static Result Run(const std::string& assetsDir, int onlyLevel = 0);

    // The rules for one level holder; `startPose` is the level's start pose (may be null).
    // `types` reads every number of the level's components through reflection.
    static std::vector<std::string> CheckLevel(int level, const SceneObject& holder, const SceneObject* startPose,
                                               const TypeRegistry& types);

    // Limits on the numbers of a level: no place, size or speed of a level comes near them,
    // and past them the physics world and the renderer lose all precision.
    static constexpr float MaxValue = 1e6f;     // any number of a component
    static constexpr float MaxPosition = 1e5f;  // metres from the origin, and sizes
    static constexpr float MinScale = 1e-4f;    // a scale closer to 0 collapses the object
    static constexpr float MaxScale = 1e4f;
    static constexpr float MaxCruiseKmh = 200.0f;
    // The ground round the roads: it reaches past the farthest far plane, and a road's edges
    // lie this far above it (deeper only where the road's skirts close the gap).
    static constexpr float MinGroundReach = 250.0f;
    static constexpr float MinRoadBed = 0.02f;
    static constexpr float MaxRoadBed = 0.8f;

    // --check-levels: prints each problem and the tally; 0 when every level passes.
    static int Main(const std::string& assetsDir, std::ostream& out);
    // What Main prints and returns for a result already found.
    static int Report(const Result& result, std::ostream& out);
};

}  // namespace hw
