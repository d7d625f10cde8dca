/*
 * Steps a bare Bullet world of copied bodies, first shuttling each kinematic one to and fro along
 * its velocity.
 */
#include "platform/physics/PhysicsBaseline.h"

#include "platform/physics/BaselineWorld.h"

namespace hw {

PhysicsBaseline::PhysicsBaseline(std::unique_ptr<BaselineWorld> i) : impl(std::move(i)) {}
// Defined here, where BaselineWorld is complete, as unique_ptr needs to delete it.
PhysicsBaseline::~PhysicsBaseline() = default;

void PhysicsBaseline::Step(float dt) {
    for (auto& m : impl->movers) {
        btTransform t = m.body->getWorldTransform();
        t.setOrigin(t.getOrigin() + m.velocity * dt);
        m.body->setWorldTransform(t);
        m.left -= m.velocity.length() * dt;
        if (m.left <= 0) {
            m.velocity = -m.velocity;
            m.left = impl->span;
        }
    }
    // Zero substeps makes Bullet advance by exactly dt.
    impl->world.stepSimulation(dt, 0, dt);
}

int PhysicsBaseline::BodyCount() const { return static_cast<int>(impl->bodies.size()); }

}  // namespace hw
