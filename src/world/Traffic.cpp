#include "world/Traffic.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "world/TrafficCar.h"

namespace hw {

namespace {
constexpr std::string_view Type = "Traffic";
bool IsBlocker(Collider& other) { return other.gameObject() && other.gameObject()->CompareTag("collider"); }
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
        once.Warn(*this, Type, problem);
        TrafficCar::SetWheelsTurning(*gameObject(), false);
    }
}

void Traffic::OnTriggerExit(Collider& other) {
    // Contacts are not counted: the first blocker to leave lets the car go.
    if (!IsBlocker(other)) return;
    engine().log.Info("exit");
    std::string problem;
    if (!TrafficCar::Go(*gameObject(), problem)) {
        once.Warn(*this, Type, problem);
        TrafficCar::SetWheelsTurning(*gameObject(), true);
    }
}

void Traffic::Reflect(TypeRegistry& types) {
    types.Component<Traffic>("Traffic")
        .Field("initRotation", &Traffic::initRotation)
        .Field("currentRotation", &Traffic::currentRotation);
}

}  // namespace hw
