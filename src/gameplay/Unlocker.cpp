#include "gameplay/Unlocker.h"

#include <string>

#include "gameplay/SharedServices.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {
constexpr const char* StoreManagerType = "StoreManager";
}

void Unlocker::Awake() { instance = this; }

void Unlocker::Show(const Ref<Text>& label, const char* field, int value) {
    if (Text* t = label.Get())
        t->text = std::to_string(value);
    else
        report.Warn(*this, std::string(field) + " is not set; the videos still needed cannot be shown");
}

void Unlocker::Start() {
    // Shown once; the labels are not refreshed as videos are watched.
    PrefsStore& prefs = engine().prefs;
    Show(level, "level", levelCount - prefs.GetInt("levelCount", 0));
    Show(truck, "truck", TruckCount - prefs.GetInt("TruckCount", 0));
}

void Unlocker::UnlockLevel() {
    SharedServices::Call(engine(), "AdsManager", "ShowRewardedAd", {Value("level"), Value(0)});
}

void Unlocker::UnlockVehicle() {
    SharedServices::Call(engine(), "AdsManager", "ShowRewardedAd", {Value("truck"), Value(0)});
}

void Unlocker::Count(const char* key, int target, std::string_view storeOp) {
    Engine& e = engine();
    int count = e.prefs.GetInt(key, 0) + 1;
    e.prefs.SetInt(key, count);
    if (count < target) return;
    // The unlock runs on the store, which may sit beside other components on its object.
    Component* ref = unlock.Get();
    Component* store = nullptr;
    if (ref) {
        const TypeInfo* type = ref->ReflectedType();
        store =
            type && type->name == StoreManagerType ? ref : ref->gameObject()->GetComponentByTypeName(StoreManagerType);
    }
    if (!store) {
        report.Warn(*this, "unlock does not refer to a StoreManager; the unlock cannot run");
        return;
    }
    SharedServices::CallOn(e, *store, storeOp);
}

void Unlocker::IncreaseLevelCount() { Count("levelCount", levelCount, "UnLockAllLevels"); }

void Unlocker::IncreaseTruckCount() { Count("TruckCount", TruckCount, "UnlockAllTruck"); }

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
