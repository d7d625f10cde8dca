#include "world/TyreRotation.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
// The time scale of the gameplay controller's pause, compared exactly: any other slow-down
// (the controls panel's 0.001) leaves the wheels turning at their full per-frame step.
constexpr float PauseTimeScale = 0.000001f;
constexpr float DegreesPerSecondOfStep = 500.0f;
}  // namespace

void TyreRotation::Start() {
    // The frame's real length: a wheel that starts behind a slowed-down panel must not be
    // stuck with a near-zero step for the rest of the level.
    speed = engine().time.unscaledDeltaTime;
}

void TyreRotation::wheelrotate() {
    if (!IsActiveAndEnabled()) return;  // a stopped car's wheels stay where they are
    if (engine().time.timeScale == PauseTimeScale) return;
    transform().Rotate({speed * DegreesPerSecondOfStep, 0, 0});
}

void TyreRotation::Reflect(TypeRegistry& types) {
    types.Component<TyreRotation>("TyreRotation")
        .Field("speed", &TyreRotation::speed)
        .Op("wheelrotate", &TyreRotation::wheelrotate);
}

}  // namespace hw
