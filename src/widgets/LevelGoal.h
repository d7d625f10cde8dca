#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace hw {

// Where the guide sends the truck next.
enum class GuideGoal { Loading = 0, Delivery = 1, Finish = 2, Done = 3 };

// One goal of a level as the HUD reads it, so the HUD needs none of the level's own components:
// the loading and delivery triggers and the finish line are LevelGoals. The guide finds them
// among the active components of the level in play.
class LevelGoal {
public:
    // Which goal this is: Loading, Delivery or Finish.
    virtual GuideGoal goalKind() const = 0;
    // The truck has done it (driven in to load or carries its cargo, delivered, crossed the line).
    virtual bool goalReached() const = 0;

protected:
    ~LevelGoal() = default;
};

// The road a level's truck takes, for the guide to point along it.
class GuideRoute {
public:
    // The route's points in order, in world space, into `out` (cleared first).
    virtual void RoutePositions(std::vector<Vec3>& out) const = 0;

protected:
    ~GuideRoute() = default;
};

}  // namespace hw
