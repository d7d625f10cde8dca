#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hw {

class ParticleSystem;
class TypeRegistry;

// On a truck: where a wheel on the ground slides (a locked brake, a spinning start, a slide
// sideways) or rolls fast, it throws up the ground behind it: dust on the summer levels,
// snow on the winter ones.
class WheelSpray : public Component {
public:
    Ref<ParticleSystem> spray;  // a world-space system of the truck's
    float slipFrom = 0.1f;      // a tyre's slip below this is grip
    float fastKmh = 25;         // a rolling wheel throws a little from this speed
    float fullKmh = 80;         // and its most at this one
    float perSecond = 48;       // puffs a second from one wheel at full spray
    Color summerColor{0.72f, 0.62f, 0.46f, 0.6f};
    Color winterColor{0.94f, 0.96f, 1.0f, 0.75f};

    // How hard one wheel sprays, 0..1: its slip beyond `slipFrom`, or its speed beyond `fastKmh`
    // (a slide throws up more than a fast roll), whichever is more.
    static float Strength(float slip, float speedKmh, float slipFrom, float fastKmh, float fullKmh);
    // The strongest wheel's spray in the last frame.
    float strength() const { return lastStrength; }

    void Start() override;
    void Update() override;

    static void Reflect(TypeRegistry& types);

private:
    std::vector<float> owed;  // puffs carried from frame to frame, per wheel
    float lastStrength = 0;
};

}  // namespace hw
