/*
 * Keeps two counters in the prefs store and measures them against targets held in the component's
 * fields. Start writes target minus count to the labels. Asking for an ad does not change a
 * counter; that is left to the increase operations, which are reflected so they can be called by
 * name. Both go through Count, which stores the new value and, once the target is reached, runs
 * the matching unlock on the store.
 */
#include "gameplay/Unlocker.h"

#include <string>

#include "frontend/GameAds.h"
#include "frontend/StoreOffers.h"
#include "platform/core/Engine.h"
#include "platform/core/FindInterface.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

void Unlocker::Awake() { instance = this; }

void Unlocker::Show(const Ref<Text>& label, const char* field, int value) {
    if (Text* t = label.Get())
        t->text = std::to_string(value);
    else
        faults.Warn(*this, std::string(field) + " is not set; the videos still needed cannot be shown");
}

void Unlocker::Start() {
    // Shown once; the labels are not refreshed as videos are watched.
    PrefsStore& prefs = engine().prefs;
    // With a levelCount of 5 and a saved count of 2 the label reads 3; a key not yet saved counts
    // as 0.
    Show(level, "level", levelCount - prefs.GetInt("levelCount", 0));
    Show(truck, "truck", TruckCount - prefs.GetInt("TruckCount", 0));
}

void Unlocker::UnlockLevel() {
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->ShowRewardedAd("level", 0);
}

void Unlocker::UnlockVehicle() {
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->ShowRewardedAd("truck", 0);
}

void Unlocker::Count(const char* key, int target, void (StoreOffers::*storeUnlock)()) {
    Engine& e = engine();
    int count = e.prefs.GetInt(key, 0) + 1;
    // Stored before the target check, so the video still counts when the target is not reached or
    // the store is not found.
    e.prefs.SetInt(key, count);
    // With a target of 5, counts 1 to 4 stop here; 5 and later counts go on, so an unlock that
    // found no store is tried again at the next video.
    if (count < target) return;
    // The unlock runs on the store, which may sit beside other components on its object.
    StoreOffers* store = nullptr;
    if (Component* ref = unlock.Get()) {
        // The referenced component is tried first, then the components of its object in order; the
        // first that is a StoreOffers is used.
        store = dynamic_cast<StoreOffers*>(ref);
        for (const auto& c : ref->gameObject()->Components()) {
            if (store) break;
            store = dynamic_cast<StoreOffers*>(c.get());
        }
    }
    if (!store) {
        faults.Warn(*this, "unlock does not refer to a StoreManager; the unlock cannot run");
        return;
    }
    (store->*storeUnlock)();
}

void Unlocker::IncreaseLevelCount() { Count("levelCount", levelCount, &StoreOffers::UnLockAllLevels); }

void Unlocker::IncreaseTruckCount() { Count("TruckCount", TruckCount, &StoreOffers::UnlockAllTruck); }

void Unlocker::Reflect(TypeRegistry& types) {
    types.Component<Unlocker>("Unlocker")
        .Instance([] { return instance.Get(); })
        .Field("unlock", &Unlocker::unlock)
        .Field("levelCount", &Unlocker::levelCount)
        .Field("TruckCount", &Unlocker::TruckCount)
        .Field("level", &Unlocker::level)
        .Field("truck", &Unlocker::truck)
        .Op("UnlockLevel", &Unlocker::UnlockLevel)
        .Op("UnlockVehicle", &Unlocker::UnlockVehicle)
        .Op("IncreaseLevelCount", &Unlocker::IncreaseLevelCount)
        .Op("IncreaseTruckCount", &Unlocker::IncreaseTruckCount);
}

}  // namespace hw
