#pragma once
#include <string>

namespace hw {

class TypeRegistry;

// One wheel of a vehicle: the child object that marks (and shows) it, and its suspension.
// The child's position at start is the wheel centre at rest.
struct VehicleWheel {
    std::string object;  // path below the vehicle's object ("Wheels/FL")
    float radius = 0.5f;
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 30.0f;  // per kilogram of the vehicle (newtons per metre per kg)
    float dampingCompression = 4.0f;
    float dampingRelaxation = 4.5f;
    float grip = 1.0f;  // tyre friction coefficient
    bool steer = false;
    bool drive = true;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
