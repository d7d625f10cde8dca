#pragma once
#include "platform/core/FaultLog.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class StoreOffers;
class Text;
class TypeRegistry;

// Counts watched videos towards the two big unlocks, all levels and all trucks, and shows how
// many are still needed. A counter that reaches its target runs the store's own unlock.
class Unlocker : public Component {
public:
    static inline Ref<Unlocker> instance;

    // The truck store whose unlocks run; "@id" of its object in the scene data.
    Ref<Component> unlock;
    int levelCount = 0;  // videos needed for all levels
    int TruckCount = 0;  // videos needed for all trucks
    Ref<Text> level;     // videos still needed for all levels
    Ref<Text> truck;     // videos still needed for all trucks

    void Awake() override;
    void Start() override;

    // Ask for a rewarded video towards all levels / all trucks.
    void UnlockLevel();
    void UnlockVehicle();
    // One more video watched.
    void IncreaseLevelCount();
    void IncreaseTruckCount();

    static void Reflect(TypeRegistry& types);

private:
    void Count(const char* key, int target, void (StoreOffers::*storeUnlock)());
    void Show(const Ref<Text>& label, const char* field, int value);
    FaultLog faults;
};

}  // namespace hw
