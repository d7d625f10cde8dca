#pragma once
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class CamMovement;

// The switch the store's UI pulls to let the orbit camera follow the finger or hold it still.
// Without a camera set in scene data it takes the one on "Camera-4-Orbit" after its first frame.
class CameraDragger : public Component {
public:
    Ref<CamMovement> cm;

    void Start() override;

    // Lets `cm` move (true) or holds it where it is (false).
    void EnableDrag(bool state);
    // Switches the orbit camera on this object on or off as a whole.
    void EnableDrag();
    void DisableDrag();

    static void Reflect(TypeRegistry& types);

private:
    Routine FindCamera();
    FaultLog faults;
};

}  // namespace hw
