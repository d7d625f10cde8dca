#pragma once
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/input/ControlMap.h"
#include "platform/input/Input.h"
#include "platform/physics/RoutePoint.h"

namespace hw {

class SceneObject;
class VehicleController;

// A first-time keyboard player at the wheel, for the autoplay: drives the level's route at a
// share of the autopilot's speeds, and only by holding and letting go of whole keys of the
// player's key mapping (the truck turns a held steering key into a growing lock, as it does
// for the keyboard). It reacts a quarter of a second late and its aim wanders a little, from
// a seeded generator, so a run can be repeated.
class CarefulDriver {
public:
    struct Settings {
        float speedShare = 0.7f;          // of the autopilot's speeds: cruise, the route's limits, bends
        float cornerAcceleration = 2.2f;  // m/s² of sideways pull the autopilot allows; taken at speedShare²
        float braking = 2.0f;             // m/s² it plans to slow down with
        float reactionSeconds = 0.25f;    // between seeing and pressing or letting go
        float steerNoise = 1.0f;          // degrees its aim at the road ahead wanders by
        unsigned seed = 1;
    };

    CarefulDriver(Settings settings, ControlMap keys);

    // The way to drive: the level's route points and its cruise speed (the autopilot's).
    void SetRoute(std::vector<RoutePoint> points, float cruiseKmh);
    // Joins the route again at the point nearest ahead of `truck` (after a revive).
    void Rejoin(const SceneObject& truck);

    // One frame: looks at the truck, decides which keys to hold, and hands the truck what the
    // keys held `reactionSeconds` ago ask for.
    void Frame(SceneObject& truck, float dt);

    int routeIndex() const { return index; }
    int routeSize() const { return static_cast<int>(route.size()); }
    bool Finished() const { return index >= routeSize(); }
    // Held by a loading or delivery point, or waiting at a stop.
    bool Waiting() const { return waiting; }
    // The keys pressed now (after the reaction delay), by the names of the key mapping.
    const std::vector<std::string>& HeldKeys() const { return held; }

    // What holding `keys` asks of the truck under `map`: an action is on when any of its keys
    // is held; the brake pedal asks for a negative throttle, steering keys for full lock.
    static DrivingControls Controls(const ControlMap& map, const std::vector<std::string>& keys);

private:
    struct Decision {
        double at;
        std::vector<std::string> keys;
    };
    Vec3 PointAt(int i) const;
    // The speed (m/s) to drive at here, so that every limit and stop ahead can be met.
    float TargetSpeed(Vec3 here) const;
    // The route's limit at point i (m/s), bends included; 0 at a stop.
    float LimitAt(int i) const;
    // A point `ahead` metres further along the route from the truck's place on it.
    Vec3 Aim(Vec3 here, float ahead) const;
    void Advance(Vec3 here);
    std::string KeyFor(ControlAction action) const;
    std::vector<std::string> Decide(SceneObject& truck, VehicleController& vehicle, float dt);

    Settings settings;
    ControlMap map;
    std::vector<RoutePoint> route;
    float cruise = 12;  // m/s
    int index = 0;
    bool waiting = false;
    float stopWait = 0;
    double now = 0;
    std::deque<Decision> pending;
    std::vector<std::string> held;
    std::mt19937 random;
    float wander = 0, wanderGoal = 0, wanderLeft = 0;  // the aim's drift, degrees
    float wheelbase = 0;
};

}  // namespace hw
