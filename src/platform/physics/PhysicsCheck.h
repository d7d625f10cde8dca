#pragma once
#include <string>
#include <vector>

namespace hw {

class SceneObject;

// Checks of physics data for the level check and the loader's callers: the same problems the
// world reports when it builds the objects, found ahead of time.
class PhysicsCheck {
public:
    // One line per problem in `root` and below: "Path: Type: what is wrong". Empty when all is well.
    static std::vector<std::string> Validate(const SceneObject& root);

    // Ranges a truck (an object with a VehicleController) must keep to drive as a truck: its
    // mass, centre of mass, wheel radii, suspension and grip, and a collider on every load
    // body it carries. One line per problem, "Rigidbody.mass is 0: ...", naming the field;
    // empty when all is well or when `truck` has no VehicleController.
    static std::vector<std::string> ValidateVehicle(const SceneObject& truck);
};

}  // namespace hw
