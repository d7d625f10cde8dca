#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "widgets/LevelGoal.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// The loading point: a trigger volume tagged with its cargo kind. The truck driving in is
// held for 10 seconds while the cargo goes onto it; the driving controls return at 15.
class StartTrigger : public Component, public LevelGoal {
public:
    Ref<SceneObject> ObjectToLoad;    // not read
    Ref<SceneObject> ObjectToUnLoad;  // the cargo pile at the loading point
    Ref<SceneObject> FadeCamera;      // shown from entry until 8 seconds
    Ref<SceneObject> levelsData;      // hidden at 4 seconds
    Ref<SceneObject> parkingData;     // shown at 4 seconds
    Ref<SceneObject> woodenCargo;     // not read
    Ref<SceneObject> player;          // the truck, remembered at entry

    // True from the truck's entry into any loading point until it leaves it.
    static inline bool isActive = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The timeline's steps, scheduled by name at entry.
    void CarGoActive();      // 2 s: the truck's slot for this point's cargo shown
    void FadeCam();          // 8 s: fade camera hidden
    void LevelsDataFals();   // 4 s: levelsData hidden
    void ActivePlayer();     // 10 s: the truck released
    void CarGoDeActive();    // 4 s: the pile at the loading point hidden
    void ParkingElements();  // 4 s: parking elements shown
    void PanelActive();      // 8 s: loading message shown
    void PanelDeActive();    // 15 s: loading message hidden
    void GamePlayActivee();  // 15 s: driving controls shown

    // The HUD's guide: the loading goal, reached once the truck drove in or carries cargo.
    GuideGoal goalKind() const override { return GuideGoal::Loading; }
    bool goalReached() const override;

    static void Reflect(TypeRegistry& types);

private:
    void Report(std::string_view message);
    FaultLog faults;
};

}  // namespace hw
