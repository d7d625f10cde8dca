#pragma once
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"

namespace hw {

class Transform;
class TypeRegistry;

// On the truck: a truck that lies on its side or its roof cannot go on, so when its up axis
// stays more than `maxTiltDeg` from vertical for `seconds`, the level is lost the way a lost
// load loses it. It reports once; the revived truck is a new one and watches afresh.
class TurnedOverCheck : public Component {
public:
    float maxTiltDeg = 60;  // degrees between the truck's up and the world's up
    float seconds = 3;      // how long it must lie like that, in game time

    // Degrees between the object's up axis and the world's up: 0 upright, 90 on its side, 180 on its roof.
    static float TiltDeg(const Transform& t);

    void Update() override;

    static void Reflect(TypeRegistry& types);

private:
    // The level's outcome is already on its way (the overlay or a result panel is up).
    bool OutcomeUnderWay() const;

    float tilted = 0;  // seconds it has lain over without a break
    bool reported = false;
    FaultLog faults;
};

}  // namespace hw
