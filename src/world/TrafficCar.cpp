#include "world/TrafficCar.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PathFollower.h"
#include "world/TyreRotation.h"

namespace hw {

bool TrafficCar::HasFollower(const SceneObject& car) { return car.GetComponent<PathFollower>() != nullptr; }

bool TrafficCar::Stop(SceneObject& car, std::string& problem) {
    auto* follower = car.GetComponent<PathFollower>();
    if (!follower) {
        problem = "the car " + car.Path() + " has no PathFollower";
        return false;
    }
    follower->Pause(0);  // no automatic resume: the car waits for Go
    SetWheelsTurning(car, false);
    return true;
}

bool TrafficCar::Go(SceneObject& car, std::string& problem) {
    auto* follower = car.GetComponent<PathFollower>();
    if (!follower) {
        problem = "the car " + car.Path() + " has no PathFollower";
        return false;
    }
    follower->Resume();
    SetWheelsTurning(car, true);
    return true;
}

void TrafficCar::SetWheelsTurning(SceneObject& car, bool on) {
    // Walked in place, switched-off parts too: a car stops and starts many times a level, and
    // each time should cost no list of its wheels.
    car.Visit([on](SceneObject& part) {
        for (size_t i = 0; i < part.Components().size(); ++i)
            if (auto* wheel = dynamic_cast<TyreRotation*>(part.Components()[i].get())) wheel->SetEnabled(on);
    });
}

}  // namespace hw
