#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class ParticleSystem;
class TypeRegistry;

// On a truck: its exhaust pipe's smoke, a thin wisp at idle and a thick one under throttle.
class ExhaustSmoke : public Component {
public:
    Ref<ParticleSystem> smoke;  // a world-space system at the pipe's mouth
    float idleRate = 5;         // puffs a second at idle
    float fullRate = 30;        // at full throttle

    void Update() override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
