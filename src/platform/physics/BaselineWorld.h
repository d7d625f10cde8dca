#pragma once
// Internal to the physics layer (includes Bullet): the plain Bullet world behind PhysicsBaseline.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/GroundRaycaster.h"
#include "platform/physics/PhysicsEntries.h"

namespace hw {

// Bodies, static objects, sensors and vehicles copied from a PhysicsWorld, and the
// kinematic bodies it shuttles back and forth.
struct BaselineWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<GroundRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    struct Mover {
        btRigidBody* body;
        btVector3 velocity;
        float left;  // metres before it turns round
    };
    float span = 200;
    std::vector<Mover> movers;

    // Set up as the game's world is, so both do the same work for the same bodies.
    BaselineWorld() { broadphase.setVelocityPrediction(BroadphasePrediction); }

    ~BaselineWorld() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

}  // namespace hw
