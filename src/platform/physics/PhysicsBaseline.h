#pragma once
#include <memory>

namespace hw {

struct BaselineWorld;

// A plain Bullet world holding copies of a PhysicsWorld's bodies, shapes, vehicles and
// triggers (as objects that report contacts but do not push), stepped with nothing around
// it except moving the kinematic bodies on at their speed: the yardstick for benchmarks.
class PhysicsBaseline {
public:
    ~PhysicsBaseline();
    void Step(float dt);
    // Bodies in the copy (for a sanity check that both sides hold the same).
    int BodyCount() const;

    // Made by PhysicsWorld::MakeBaseline.
    explicit PhysicsBaseline(std::unique_ptr<BaselineWorld> world);

private:
    std::unique_ptr<BaselineWorld> impl;
};

}  // namespace hw
