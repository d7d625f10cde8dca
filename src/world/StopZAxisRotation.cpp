/*
 * Overwrites a traffic car's rotation when it enters the zone and again when it leaves, so a tilt
 * picked up inside does not go on down the road.
 */
#include "world/StopZAxisRotation.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace hw {

void StopZAxisRotation::OnTriggerEnter(Collider& other) {
    SceneObject* car = other.gameObject();
    if (!car || !car->CompareTag("trafic")) return;
    engine().log.Info("enter in cubbbbbbbbbbbbbbbbbbbbbbbbbbb");
    Straighten(*car);
}

void StopZAxisRotation::OnTriggerExit(Collider& other) {
    SceneObject* car = other.gameObject();
    if (!car || !car->CompareTag("trafic")) return;
    engine().log.Info("exit from cube");
    Straighten(*car);
}

void StopZAxisRotation::Straighten(SceneObject& car) {
    SceneObject* parent = gameObject()->parent();
    if (!parent) {
        faults.Warn(*this, "the zone has no parent to take the pitch from");
        return;
    }
    // These are local angles: a parent pitch of 5 and a zone yaw of 90 give the car {5, 90, 0}
    // relative to its own parent, whatever it had before.
    float pitch = parent->transform().localEulerAngles().x;
    float yaw = transform().localEulerAngles().y;
    car.transform().SetLocalEulerAngles({pitch, yaw, 0});
}

void StopZAxisRotation::Reflect(TypeRegistry& types) { types.Component<StopZAxisRotation>("StopZAxisRotation"); }

}  // namespace hw
