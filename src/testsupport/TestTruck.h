#pragma once
#include <string>

#include "platform/core/Math.h"

namespace hw {

class Engine;
class SceneObject;

// The standard test truck, built from code: a root tagged "Player" with its Rigidbody (3 t,
// centre of mass lowered), chassis, cab and bed colliders, 4 or 6 wheel objects and a
// VehicleController; child 0 is the cargo holder. Cargo pieces are bodies of their own
// that sit on the bed and are carried by friction.
class TestTruck {
public:
    static constexpr float BedHeight = 1.3f;  // top of the bed above the truck's origin
    static constexpr float BedFront = 1.9f;   // the bed runs from BedBack to here along z
    static constexpr float BedBack = -4.0f;

    static SceneObject* Build(Engine& engine, Vec3 position, Quat rotation = {}, int wheelCount = 4,
                              const std::string& name = "Truck");
    // A box of cargo resting on the bed at (x, z) of the truck's own frame.
    static SceneObject* AddCargo(Engine& engine, SceneObject* truck, Vec3 size, float mass, float x = 0,
                                 float z = -1.0f, const std::string& name = "Cargo");
    // Whether a cargo piece still lies on its truck's bed (not beside it, not on the ground).
    static bool CargoOnBed(const SceneObject& truck, const SceneObject& cargo);
};

}  // namespace hw
