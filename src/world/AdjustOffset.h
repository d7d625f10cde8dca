#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/FaultLog.h"

namespace hw {

class MeshRenderer;
class TypeRegistry;

// Scrolls the main texture of this object's own material sideways with game time.
class AdjustOffset : public Component {
public:
    float scrollingSpeed = 0.5f;  // texture widths per second
    Ref<MeshRenderer> rend;       // the renderer on this object, found at start

    void Start() override;
    void Update() override;

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
