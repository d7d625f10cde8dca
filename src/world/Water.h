#pragma once
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// On a part of the truck or its load: meeting a water volume loses the level at once; the
// part itself disappears 0.1 seconds later.
class Water : public Component {
public:
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
