#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TagLookup.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// On the truck's load, a loose body lying on the bed: touching a surface tagged "failed" or
// "water" loses the level 2 seconds later and takes the truck away at the same moment. A load
// is lost once: bouncing on along the ground reports nothing more. Each time it is shown it
// lies where it was put on the bed, at rest.
class TruckLoadScript : public Component {
public:
    Ref<SceneObject> Player;  // the truck, kept up to date every frame

    TruckLoadScript() = default;
    // A copy carries the references and the resting place, not the reports this piece has pending.
    TruckLoadScript(const TruckLoadScript& other)
        : Component(other),
          Player(other.Player),
          restKnown(other.restKnown),
          restPosition(other.restPosition),
          restRotation(other.restRotation) {}

    // Whether the load still lies on the bed: no further from its place than the bed's sides
    // let it shift across, the headboard and tailgate along, or a bump lifts it.
    bool OnBed() const;
    // Whether this load has touched a surface that loses the level since it was last shown.
    bool Lost() const { return lost; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCollisionEnter(Collision& collision) override;
    // A river is a volume the load falls into: entering one tagged "water" loses it too.
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

    // Reports the lost level to the Manager; scheduled by name 2 seconds after the contact.
    void FailedLevel();

    static void Reflect(TypeRegistry& types);

private:
    void Lose(const SceneObject& surface);

    std::vector<double> reportsDue;  // game times of the reports still to go out
    FaultLog faults;
    bool lost = false;
    // Its place on the bed as the truck was built (position and rotation under its parent).
    bool restKnown = false;
    Vec3 restPosition;
    Quat restRotation;
    TagLookup truckInPlay{"Player"};  // the truck tagged "Player", asked for every frame
};

}  // namespace hw
