#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace hw {

// The point to steer at along a level's route towards a goal: the first point at least
// `lookAhead` metres on along the route from where the truck is on it (the nearest point of
// the part before the goal), or the goal itself past the route's end or without a route.
// The truck moves every frame, the route and the goal hardly ever: what depends on them alone
// (which route point is the goal's, the route's pieces over the ground) is worked out again
// only when one of them moved, and each frame only places the truck along the pieces.
class RouteAim {
public:
    // The route's points in order and the goal, both in world space; the same route and goal
    // as the last time, bit for bit, cost a comparison and nothing more.
    void SetRoute(const std::vector<Vec3>& route, Vec3 goal);
    // The point to steer at for a truck at `truck`.
    Vec3 Aim(Vec3 truck, float lookAhead) const;

private:
    // One piece of the route over the ground, from `a` (x, z) along `ab`.
    struct Piece {
        float ax, az, abx, abz, len2;
    };
    std::vector<Vec3> points;  // the route as last set
    Vec3 goalAt{};
    bool known = false;
    size_t goalIndex = 0;       // the route point nearest the goal; 0: head for the goal itself
    std::vector<Piece> pieces;  // the route up to goalIndex
};

}  // namespace hw
