#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/FixedStepper.h"
#include "platform/physics/RoutePoint.h"

namespace hw {

class TypeRegistry;

// Drives the truck (the VehicleController on the same object) along a route: steers for the
// next point, slows for bends and for stops, stops where the route says, and waits while
// the truck is held (its body kinematic), going on once it is released.
class Autopilot : public Component, public FixedStepper {
public:
    std::vector<RoutePoint> route;
    bool active = true;
    float cruiseKmh = 50.0f;
    float cornerAcceleration = 2.0f;    // m/s² of sideways pull it allows in bends
    float planningDeceleration = 2.5f;  // m/s² it plans to brake with
    float arriveRadius = 4.0f;          // metres from a point that count as reached
    int routeIndex = 0;                 // the point it is heading for

    // Switches the autopilot on (its controls replace the player's) or off.
    void SetActive(bool on);
    // Replaces the route and joins it again from its start (at the nearest point ahead).
    void SetRoute(std::vector<RoutePoint> newRoute);
    // Leaves a stop that waits for it.
    void Continue();
    bool Finished() const { return routeIndex >= static_cast<int>(route.size()); }
    bool IsWaiting() const { return waiting; }

    void OnEnable() override;
    void OnDisable() override;

    int StepOrder() const override { return 10; }
    void PreStep(float dt) override;

    static void Reflect(TypeRegistry& types);

private:
    Vec3 PointAt(int i) const;
    float SpeedLimitAhead(Vec3 from, float cruise) const;
    float CornerSpeed(int i, Vec3 here) const;

    mutable std::vector<float> cornerCache;  // per route point, -1 until worked out
    mutable float cachedFor = 0;             // the corner acceleration the cache was made with
    bool started = false;
    bool waiting = false;
    float waitLeft = 0;
    bool overriding = false;
};

}  // namespace hw
