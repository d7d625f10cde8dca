#pragma once
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// A detection zone: a traffic car inside it waits, and drives on once car and zone no
// longer overlap. An object tagged "stopz" leaving it levels the zone's parent.
class ToDetect : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
