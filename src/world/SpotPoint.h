#pragma once
#include <string>
#include <vector>

#include "gameplay/TruckRespawn.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/FaultLog.h"

namespace hw {

class Engine;
class TypeRegistry;

// A parking spot along the route. The spot the truck entered last is where a revive places
// a fresh truck of the selected model, with the level's cargo on it.
class SpotPoint : public Component, public TruckRespawn {
public:
    std::vector<Ref<SceneObject>> playerPrefabs;  // truck templates, by "SelectedPlayer"
    std::string tagToCheck = "Player";

    // Shared by every spot. A spot of an unloaded level reads as empty, so a new level starts
    // without a respawn point until its truck reaches one of its spots.
    static inline Ref<SceneObject> lastPoint;  // the spot reached most recently
    static inline Ref<SceneObject> moto;       // template of the selected truck
    static inline int levelNo = 0;             // the level number when the spots started

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // The revive: replaces the lost truck by a new one on the last spot reached (or at the
    // level's start pose when none was reached yet) and shows the level's cargo on it.
    static void Reset();
    static void Reset(Engine& engine);
    // Reset as an operation of any spot: the revive button reaches the spots by name.
    void ResetFromSpot();
    // The Manager's revive: the same Reset.
    void RespawnTruck() override { ResetFromSpot(); }

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
