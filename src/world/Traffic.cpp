#include "world/Traffic.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "world/TrafficCar.h"

namespace hw {

namespace {
bool IsBlocker(Collider& other) { return other.gameObject() && other.gameObject()->CompareTag("collider"); }

// The truck, or any part of it (a collider of its own, a piece of its load).
bool IsTruck(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->CompareTag("Player")) return true;
    return false;
}

// Below a walking pace a bump is a nudge, not a crash; from about 50 km/h it is the full shake.
constexpr float SoftestCrash = 1.5f, HardestCrash = 14.0f;
}  // namespace

void Traffic::Start() {
    initRotation = transform().eulerAngles();
    currentRotation = initRotation;
}

void Traffic::Update() {
    // The path follower may pitch the car over a slope; yaw and roll stay as they started.
    currentRotation = transform().eulerAngles();
    initRotation.x = currentRotation.x;
    transform().SetEulerAngles(initRotation);
}

void Traffic::OnTriggerEnter(Collider& other) {
    if (!IsBlocker(other)) return;
    engine().log.Info("Yes Enter in trafic");
    transform().SetEulerAngles(currentRotation);
    std::string problem;
    if (!TrafficCar::Stop(*gameObject(), problem)) {
        faults.Warn(*this, problem);
        TrafficCar::SetWheelsTurning(*gameObject(), false);
    }
}

void Traffic::OnTriggerExit(Collider& other) {
    // Contacts are not counted: the first blocker to leave lets the car go.
    if (!IsBlocker(other)) return;
    engine().log.Info("exit");
    std::string problem;
    if (!TrafficCar::Go(*gameObject(), problem)) {
        faults.Warn(*this, problem);
        TrafficCar::SetWheelsTurning(*gameObject(), true);
    }
}

Traffic::Shake Traffic::CrashShake(float impactSpeed) {
    if (!(impactSpeed >= SoftestCrash)) return {0, 0};
    const float t = std::min(1.0f, (impactSpeed - SoftestCrash) / (HardestCrash - SoftestCrash));
    return {0.35f + 0.65f * t, 0.2f + 0.4f * t};
}

void Traffic::OnCollisionEnter(Collision& collision) {
    const SceneObject* other = collision.gameObject;
    if (!other && collision.collider) other = collision.collider->gameObject();
    if (!IsTruck(other)) return;
    const Shake shake = CrashShake(collision.relativeVelocity.Length());
    if (shake.strength > 0) engine().input.Rumble(shake.strength, shake.seconds);
}

void Traffic::Reflect(TypeRegistry& types) {
    types.Component<Traffic>("Traffic")
        .Field("initRotation", &Traffic::initRotation)
        .Field("currentRotation", &Traffic::currentRotation);
}

}  // namespace hw
