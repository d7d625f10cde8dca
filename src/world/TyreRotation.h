#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// A traffic car's wheel: spins about its own x axis by the same angle every frame, and
// stands still only while the game is held behind a panel or the car is stopped.
class TyreRotation : public Component {
public:
    float speed = 0;  // the wheel's step: the length of its first frame, in seconds

    void Start() override;
    void Update() override { wheelrotate(); }

    // One frame's turn of the wheel.
    void wheelrotate();

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
