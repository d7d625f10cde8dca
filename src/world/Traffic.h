#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// On a traffic car: keeps it upright on its path and stops it while an obstacle tagged
// "collider" is inside its trigger volume. The truck running into it shakes the pad, the
// harder the faster they met.
class Traffic : public Component {
public:
    Vec3 initRotation;     // world Euler angles; the yaw and roll the car is held to
    Vec3 currentRotation;  // the car's world Euler angles as last read

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

    // How hard and how long the pad rumbles when the truck hits a car at `impactSpeed` m/s;
    // {0, 0} for a touch too soft to feel.
    struct Shake {
        float strength;
        float seconds;
    };
    static Shake CrashShake(float impactSpeed);

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
