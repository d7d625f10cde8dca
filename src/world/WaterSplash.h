#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class Collider;
class ParticleSystem;
class TypeRegistry;

// On a truck: where it meets water (a volume tagged "water") the water is thrown up round
// it, the faster it came the higher. One splash for the colliders of one plunge.
class WaterSplash : public Component {
public:
    Ref<ParticleSystem> splash;  // a world-space system of the truck's
    int least = 30;              // puffs of a splash at walking pace
    int most = 90;               // and at 50 km/h or more

    // Splashes so far (the script checks read it).
    int splashes() const { return count; }

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeRegistry& types);

private:
    double lastSplash = -1e9;
    int count = 0;
};

}  // namespace hw
