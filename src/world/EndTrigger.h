#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "widgets/LevelGoal.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// The delivery point: the loading point's timeline in reverse. The truck is held for 10
// seconds while its cargo comes off and shows up at the delivery site.
class EndTrigger : public Component, public LevelGoal {
public:
    Ref<SceneObject> ObjectToLoad;    // the cargo pile at the delivery site, shown at 2 s
    Ref<SceneObject> ObjectToUnLoad;  // not read
    Ref<SceneObject> levelsData;      // hidden at 4 seconds
    Ref<SceneObject> parkingData;     // shown at 4 seconds
    Ref<SceneObject> woodenCargo;     // not read
    Ref<SceneObject> player;          // the truck, remembered at entry

    // True from the truck's entry into any delivery point until it leaves it.
    static inline bool isActivee = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The timeline's steps, scheduled by name at entry.
    void CarGoActive();       // 2 s: the pile at the delivery site shown
    void FadeCam();           // 8 s: unloading overlay hidden
    void LevelsDataFals();    // 4 s: levelsData hidden
    void ActivePlayer();      // 10 s: the truck released
    void CarGoDeActive();     // 4 s: the truck's slot for this point's cargo hidden
    void ParkingElements();   // 4 s: parking elements shown
    void endPanelActive();    // 8 s: delivery message shown
    void endPanelDeActive();  // 15 s: delivery message hidden
    void GAmePlayActive();    // 15 s: driving controls shown

    // The HUD's guide: the delivery goal, reached once the truck is unloaded.
    GuideGoal goalKind() const override { return GuideGoal::Delivery; }
    bool goalReached() const override { return isActivee; }

    static void Reflect(TypeRegistry& types);

private:
    void Report(std::string_view message);
    FaultLog faults;
};

}  // namespace hw
