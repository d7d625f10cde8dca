/*
 * Stops path-following traffic cars on entry and sends them on at exit, leaving the driving itself
 * to TrafficCar; a separate exit rule takes the roll out of the zone's parent.
 */
#include "world/ToDetect.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "world/TrafficCar.h"

namespace hw {

void ToDetect::OnTriggerEnter(Collider& other) {
    SceneObject* car = other.gameObject();
    if (!car || !car->CompareTag("trafic")) return;
    engine().log.Info("Tag of other is = " + car->tag());
    // Something tagged as traffic that does not drive a path is only noted.
    if (!TrafficCar::HasFollower(*car)) return;
    std::string problem;
    if (!TrafficCar::Stop(*car, problem)) faults.Warn(*this, problem);
}

void ToDetect::OnTriggerExit(Collider& other) {
    SceneObject* o = other.gameObject();
    if (!o) return;
    // Both checks, independently, for every collider that leaves.
    if (o->CompareTag("trafic")) {
        engine().log.Info("exit");
        std::string problem;
        // The follower test comes first, so Go is not called on a car without a path and no
        // warning is written for it.
        if (TrafficCar::HasFollower(*o) && !TrafficCar::Go(*o, problem)) faults.Warn(*this, problem);
    }
    if (o->CompareTag("stopz")) {
        SceneObject* parent = gameObject()->parent();
        if (!parent) {
            faults.Warn(*this, "the zone has no parent to level");
        } else {
            // Only the roll is dropped: {5, 90, 12} becomes {5, 90, 0}.
            Vec3 e = parent->transform().localEulerAngles();
            parent->transform().SetLocalEulerAngles({e.x, e.y, 0});
        }
    }
}

void ToDetect::Reflect(TypeRegistry& types) { types.Component<ToDetect>("ToDetect"); }

}  // namespace hw
