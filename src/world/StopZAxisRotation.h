#pragma once
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// A zone that sets a passing traffic car level: pitch from the zone's parent, yaw from the
// zone itself, no roll, both on the way in and on the way out.
class StopZAxisRotation : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(TypeRegistry& types);

private:
    void Straighten(SceneObject& car);
    FaultLog faults;
};

}  // namespace hw
