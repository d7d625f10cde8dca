#pragma once
#include <string>

namespace hw {

class SceneObject;

// A traffic car's moving parts as the traffic rules switch them: the path follower on the
// car's own object and the spinning wheels on it and below it.
class TrafficCar {
public:
    // Whether the car's own object carries a path follower.
    static bool HasFollower(const SceneObject& car);
    // Stops the car until Go (a pause without automatic resume) and stands its wheels still.
    // False with `problem` set when the car has no path follower (its wheels are left alone).
    static bool Stop(SceneObject& car, std::string& problem);
    // Lets the car drive on and spins its wheels again.
    static bool Go(SceneObject& car, std::string& problem);
    // Switches every TyreRotation on the car and below it.
    static void SetWheelsTurning(SceneObject& car, bool on);
};

}  // namespace hw
