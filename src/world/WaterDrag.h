#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hw {

class Rigidbody;
class TypeRegistry;

// On a water volume (a river's trigger box): a body whose centre of mass is under water slows
// hard and sinks slowly, as through water; it gets its own drag back when its centre comes
// out, or when it leaves the volume.
class WaterDrag : public Component {
public:
    float drag = 0.9f;         // linear drag of a body in the water, 0..1 per second
    float angularDrag = 0.5f;  // its angular drag there

    // Bodies touching the volume now, and of those the ones slowed (their centre is in).
    int BodiesInside() const { return static_cast<int>(inside.size()); }
    int BodiesSlowed() const;
    // Whether a world point lies in this object's trigger boxes.
    bool Contains(Vec3 worldPoint) const;

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnDisable() override;

    static void Reflect(TypeRegistry& types);

private:
    struct Held {
        Ref<Rigidbody> body;
        int colliders = 0;  // of its colliders, how many touch the volume
        bool slowed = false;
        float drag = 0, angularDrag = 0;  // what it had before it was slowed
    };
    void Slow(Held& h, bool on);
    std::vector<Held> inside;
};

}  // namespace hw
