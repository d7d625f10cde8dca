#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "world/OnceLog.h"

namespace hw {

class TypeRegistry;

// On a body of the truck's load: touching a surface tagged "failed" or "water" loses the
// level 2 seconds later and takes the truck away at the same moment.
class TruckLoadScript : public Component {
public:
    Ref<SceneObject> Player;   // the truck, looked up every frame

    TruckLoadScript() = default;
    // A copy carries the references, not the reports this piece has pending.
    TruckLoadScript(const TruckLoadScript& other) : Component(other), Player(other.Player) {}

    void Update() override;
    void OnCollisionEnter(Collision& collision) override;
    void OnDestroy() override;

    // Reports the lost level to the Manager; scheduled by name 2 seconds after the contact.
    void FailedLevel();

    static void Reflect(TypeRegistry& types);

private:
    std::vector<double> reportsDue;   // game times of the reports still to go out
    OnceLog once;
};

}  // namespace hw
