#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// Hides both lock marks once the player has unlocked everything ("unlocked" = 1).
class OffLock : public Component {
public:
    Ref<SceneObject> locked;
    Ref<SceneObject> unlock;

    void Start() override;

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
