/*
 * Sets a particle system's emission rate at each Update, blending from the idle to the full rate
 * by the size of the throttle. Without a VehicleController the idle rate applies.
 */
#include "world/ExhaustSmoke.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/ParticleSystem.h"

namespace hw {

void ExhaustSmoke::Update() {
    ParticleSystem* ps = smoke.Get();
    if (!ps) return;
    float throttle = 0;
    if (const auto* v = GetComponent<VehicleController>())
        throttle = std::clamp(std::fabs(v->appliedControls().throttle), 0.0f, 1.0f);
    // With the defaults, half throttle in either direction gives 5 + 25 * 0.5 = 17.5.
    ps->emissionRate = idleRate + (fullRate - idleRate) * throttle;
}

void ExhaustSmoke::Reflect(TypeRegistry& types) {
    types.Component<ExhaustSmoke>("ExhaustSmoke")
        .Field("smoke", &ExhaustSmoke::smoke)
        .Field("idleRate", &ExhaustSmoke::idleRate)
        .Field("fullRate", &ExhaustSmoke::fullRate);
}

}  // namespace hw
