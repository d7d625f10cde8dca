#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// A volume that removes its own object 3 seconds after the truck has reached it.
class ObjectDestroyer : public Component {
public:
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
