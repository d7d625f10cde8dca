#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/RoutePoint.h"
#include "widgets/LevelGoal.h"

namespace hw {

class Autopilot;
class TypeRegistry;

// The way through a level, as the level file lays it out: from the start pose past the
// loading point, the parking spots and the delivery point to beyond the finish line. The
// autopilot drives it; the HUD's guide points along it to the next goal.
class LevelRoute : public Component, public GuideRoute {
public:
    std::vector<RoutePoint> points;
    float cruiseKmh = 50.0f;  // the autopilot's speed where a point sets none

    // Hands the route to a truck's autopilot, which starts again from its first point.
    void ApplyTo(Autopilot& pilot) const;

    // The points where they are now (a point that follows an object is at that object).
    void RoutePositions(std::vector<Vec3>& out) const override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
