#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/FixedStepper.h"

namespace hw {

class TypeRegistry;

// Moves its object (a traffic car on a kinematic Rigidbody, so it still meets triggers)
// along waypoints at a steady speed in the fixed physics step, facing along the path.
// Waypoints are points in world space, or objects whose positions are read once at the
// first step (they may be children of a path object).
class PathFollower : public Component, public FixedStepper {
public:
    std::vector<Vec3> waypoints;
    std::vector<Ref<SceneObject>> waypointObjects;  // used instead of `waypoints` when given
    float speed = 8.0f;                             // metres per second
    bool loop = true;
    bool orientToPath = true;
    float turnSpeed = 180.0f;  // degrees per second towards the next point; 0 turns at once

    // Stops the car; after `seconds` of game time it drives on, with 0 it waits for Resume().
    void Pause(float seconds);
    void Resume();
    bool IsPaused() const { return paused; }
    // Index of the waypoint the car is heading for.
    int CurrentIndex() const { return index; }
    // Reached the last waypoint of a path that does not loop.
    bool Finished() const { return finished; }
    // Reads the waypoint objects' positions again.
    void RefreshWaypoints();

    void OnEnable() override;
    void OnDisable() override;

    int StepOrder() const override { return 30; }
    void PreStep(float dt) override;

    static void Reflect(TypeRegistry& types);

private:
    std::vector<Vec3> points;
    bool havePoints = false;
    bool warned = false;
    bool paused = false;
    bool finished = false;
    float pauseLeft = 0;  // 0 while paused: until resumed
    int index = 0;
    Vec3 lastHeading{};
    bool turning = true;
};

}  // namespace hw
