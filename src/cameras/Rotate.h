#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;

// Circles the camera slowly and endlessly around the truck (the object tagged "Player"),
// keeping the pitch it started with.
class Rotate : public Component {
public:
    Ref<SceneObject> target;
    float distance = 10;
    float x = 0;  // yaw, degrees
    float y = 0;  // pitch, degrees

    void Start() override;
    void LateUpdate() override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
