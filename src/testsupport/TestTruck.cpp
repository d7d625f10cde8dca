/*
 * Assembles a drivable truck in code and puts loose cargo on it. Build creates the root switched
 * off, gives it a body, colliders, wheel objects and a controller that finds the wheels by path,
 * then wakes it. AddCargo takes the truck Build returned and relies on its child order. CargoOnBed
 * only measures, so it can be asked at any time afterwards.
 */
#include "testsupport/TestTruck.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace hw {

namespace {
// The bed's cargo grips at about half a g with the bed's own friction.
constexpr float BedFriction = 0.8f;
constexpr float CargoFriction = 0.6f;
}  // namespace

SceneObject* TestTruck::Build(Engine& engine, Vec3 position, Quat rotation, int wheelCount, const std::string& name) {
    SceneObject* truck = engine.CreateObject(name);
    truck->SetActive(false);  // assembled first, woken once complete
    truck->SetTag("Player");
    truck->transform().SetLocalPosition(position);
    truck->transform().SetLocalRotation(rotation);
    // Must stay the first child created, because AddCargo fetches the holder as child 0.
    engine.CreateObject("CargoHolder", truck);

    auto* rb = truck->AddComponent<Rigidbody>();
    rb->mass = 3000;
    // Lies below the chassis box, which spans y 0.8 to 1.3, so the truck is harder to tip.
    rb->centerOfMass = {0, 0.55f, 0};
    rb->angularDrag = 0.1f;

    auto* chassis = truck->AddComponent<BoxCollider>();  // frame and bed floor
    chassis->size = {2.4f, 0.5f, 8.0f};
    // Half the box height below BedHeight: the centre is at 1.05, so the top face is exactly at
    // 1.3.
    chassis->center = {0, BedHeight - 0.25f, 0};
    chassis->friction = BedFriction;
    SceneObject* cab = engine.CreateObject("Cab", truck);
    auto* cabBox = cab->AddComponent<BoxCollider>();
    cabBox->size = {2.4f, 1.8f, 2.0f};
    cabBox->center = {0, BedHeight + 0.9f, 3.0f};
    cabBox->friction = BedFriction;

    auto* vehicle = truck->AddComponent<VehicleController>();
    struct Axle {
        float z;
        bool steer, drive;
    };
    std::vector<Axle> axles = {{2.8f, true, false}, {-2.6f, false, true}};
    // Any count other than 6 gives the four-wheel truck.
    if (wheelCount == 6) axles.push_back({-1.3f, false, true});
    SceneObject* wheels = engine.CreateObject("Wheels", truck);
    for (const Axle& a : axles) {
        for (float side : {-1.0f, 1.0f}) {
            // The front left wheel at z 2.8 becomes FL28; the z part keeps the two rear axles'
            // names apart.
            std::string wheelName = std::string(a.steer ? "F" : "R") + (side < 0 ? "L" : "R") +
                                    std::to_string(static_cast<int>(std::fabs(a.z) * 10));
            SceneObject* w = engine.CreateObject(wheelName, wheels);
            // Height equals the wheel radius, so the wheels touch the ground at the truck's origin
            // height.
            w->transform().SetLocalPosition({side * 1.1f, 0.5f, a.z});
            VehicleWheel wheel;
            wheel.object = "Wheels/" + wheelName;
            wheel.radius = 0.5f;
            wheel.steer = a.steer;
            wheel.drive = a.drive;
            vehicle->wheels.push_back(wheel);
        }
    }
    truck->SetActive(true);
    return truck;
}

SceneObject* TestTruck::AddCargo(Engine& engine, SceneObject* truck, Vec3 size, float mass, float x, float z,
                                 const std::string& name) {
    SceneObject* holder = truck->GetChild(0);
    SceneObject* cargo = engine.CreateObject(name, holder ? holder : truck);
    cargo->SetActive(false);
    cargo->SetTag("cargo");
    // A box 1 m tall gets its centre at 1.3 + 0.5 + 0.01 = 1.81, leaving a 1 cm gap so it does not
    // start inside the bed.
    cargo->transform().SetPosition(truck->transform().TransformPoint({x, BedHeight + size.y * 0.5f + 0.01f, z}));
    cargo->transform().SetRotation(truck->transform().rotation());
    auto* rb = cargo->AddComponent<Rigidbody>();
    rb->mass = mass;
    auto* box = cargo->AddComponent<BoxCollider>();
    box->size = size;
    box->friction = CargoFriction;
    cargo->SetActive(true);
    return cargo;
}

bool TestTruck::CargoOnBed(const SceneObject& truck, const SceneObject& cargo) {
    // Measured in the truck's frame, so a tilted or turned truck gives the same answer.
    Vec3 local = truck.transform().InverseTransformPoint(cargo.transform().position());
    return std::fabs(local.x) < 1.3f && local.z > BedBack - 0.2f && local.z < BedFront + 0.3f &&
           local.y > BedHeight - 0.2f && local.y < BedHeight + 3.0f;
}

}  // namespace hw
