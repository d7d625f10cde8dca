/*
 * Passes on a list of route points, either as plain positions or, with the cruise speed, to an
 * autopilot.
 */
#include "world/LevelRoute.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/Autopilot.h"

namespace hw {

void LevelRoute::RoutePositions(std::vector<Vec3>& out) const {
    // Cleared first, so a reused vector ends up with exactly one position per point, in route
    // order.
    out.clear();
    for (const RoutePoint& p : points) out.push_back(p.target ? p.target->transform().position() : p.position);
}

void LevelRoute::ApplyTo(Autopilot& pilot) const {
    pilot.cruiseKmh = cruiseKmh;
    pilot.SetRoute(points);
}

void LevelRoute::Reflect(TypeRegistry& types) {
    types.Component<LevelRoute>("LevelRoute")
        .Field("points", &LevelRoute::points)
        .Field("cruiseKmh", &LevelRoute::cruiseKmh);
}

}  // namespace hw
