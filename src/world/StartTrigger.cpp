/*
 * Runs the loading scene when the truck drives into the trigger. OnTriggerEnter holds the truck,
 * shows the fade camera, hides the driving panel and schedules the remaining steps by name, with
 * delays in seconds counted from entry. Each step is a small method that shows or hides one thing
 * or releases the truck, and reports what it cannot find instead of stopping the sequence. The
 * static isActive is shared by the loading points and, together with the cargo slots on the truck,
 * answers goalReached.
 */
#include "world/StartTrigger.h"

#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "world/CargoHold.h"
#include "world/ManagerLink.h"

namespace hw {

bool StartTrigger::goalReached() const {
    if (isActive) return true;
    // A truck that carries cargo has loaded already (a revive brings it back loaded).
    SceneObject* truck = engine().FindWithTag("Player");
    // The truck's first child is taken as the cargo holder, and its first children, one per entry
    // in CargoHold::Kinds, as the slots. One visible slot is enough; further children of the
    // holder are not looked at.
    SceneObject* holder = truck ? truck->GetChild(0) : nullptr;
    if (!holder) return false;
    for (int i = 0; i < static_cast<int>(CargoHold::Kinds.size()); ++i)
        if (SceneObject* slot = holder->GetChild(i); slot && slot->activeSelf()) return true;
    return false;
}

void StartTrigger::Report(std::string_view message) { faults.Warn(*this, message); }

// The flag is static and would otherwise carry over from an earlier level.
void StartTrigger::Start() { isActive = false; }

void StartTrigger::OnTriggerEnter(Collider& other) {
    SceneObject* truck = other.gameObject();
    if (!truck || !truck->CompareTag("Player")) return;
    Engine& e = engine();
    e.log.Info("TruckEnter");
    // Kept because CarGoActive runs 2 seconds later, when the collider is no longer at hand.
    player = truck;
    std::string problem;
    // A truck that cannot be held is only reported; the timeline below is scheduled all the same.
    if (!CargoHold::SetHeld(*truck, true, problem)) Report(problem);
    faults.SetActive(*this, FadeCamera, "FadeCamera", true);
    ManagerLink::SetPanel(*this, faults, &Manager::GamePlayPanel, "GamePlayPanel", false);
    // A second entry starts a second timeline; the first one's steps still run at their times.
    Invoke("CarGoActive", 2);
    // The delays decide the order, not the lines: the steps at 4 seconds run before this one at 8.
    // The strings are also the names given to Op in Reflect, so a rename must change both.
    Invoke("FadeCam", 8);
    Invoke("LevelsDataFals", 4);
    Invoke("ActivePlayer", 10);
    Invoke("CarGoDeActive", 4);
    Invoke("ParkingElements", 4);
    Invoke("PanelActive", 8);
    Invoke("PanelDeActive", 15);
    Invoke("GamePlayActivee", 15);
    isActive = true;
}

void StartTrigger::OnTriggerExit(Collider& other) {
    SceneObject* o = other.gameObject();
    // Clears the flag even while the timeline is running; from then on goalReached depends on a
    // visible cargo slot.
    if (o && o->CompareTag("Player")) isActive = false;
}

void StartTrigger::CarGoActive() {
    engine().log.Info("Tag This == " + gameObject()->tag());
    SceneObject* truck = player.Get();
    if (!truck) return;  // no truck has entered (or it is gone)
    std::string problem;
    // This object's own tag names the cargo kind, so retagging the trigger changes what is loaded.
    if (!CargoHold::ShowCargo(*truck, gameObject()->tag(), true, problem)) Report(problem);
}

void StartTrigger::FadeCam() { faults.SetActive(*this, FadeCamera, "FadeCamera", false); }

void StartTrigger::LevelsDataFals() { faults.SetActive(*this, levelsData, "levelsData", false); }

void StartTrigger::ActivePlayer() {
    std::string problem;
    // Passes the engine and not `player`, so the release does not depend on the truck remembered
    // at entry.
    if (!CargoHold::ReleaseTruckInPlay(engine(), problem)) Report(problem);
}

void StartTrigger::CarGoDeActive() { faults.SetActive(*this, ObjectToUnLoad, "ObjectToUnLoad", false); }

void StartTrigger::ParkingElements() { faults.SetActive(*this, parkingData, "parkingData", true); }

void StartTrigger::PanelActive() { ManagerLink::SetPanel(*this, faults, &Manager::LoadingText, "LoadingText", true); }

void StartTrigger::PanelDeActive() {
    ManagerLink::SetPanel(*this, faults, &Manager::LoadingText, "LoadingText", false);
}

void StartTrigger::GamePlayActivee() {
    ManagerLink::SetPanel(*this, faults, &Manager::GamePlayPanel, "GamePlayPanel", true);
}

void StartTrigger::Reflect(TypeRegistry& types) {
    types.OnRestart([] { isActive = false; });
    types.Component<StartTrigger>("StartTrigger")
        .Field("ObjectToLoad", &StartTrigger::ObjectToLoad)
        .Field("ObjectToUnLoad", &StartTrigger::ObjectToUnLoad)
        .Field("FadeCamera", &StartTrigger::FadeCamera)
        .Field("levelsData", &StartTrigger::levelsData)
        .Field("parkingData", &StartTrigger::parkingData)
        .Field("woodenCargo", &StartTrigger::woodenCargo)
        .Field("player", &StartTrigger::player)
        .Property<bool>(
            "isActive", [](const StartTrigger&) { return isActive; },
            [](StartTrigger&, const bool& v) { isActive = v; })
        .Op("CarGoActive", &StartTrigger::CarGoActive)
        .Op("FadeCam", &StartTrigger::FadeCam)
        .Op("LevelsDataFals", &StartTrigger::LevelsDataFals)
        .Op("ActivePlayer", &StartTrigger::ActivePlayer)
        .Op("CarGoDeActive", &StartTrigger::CarGoDeActive)
        .Op("ParkingElements", &StartTrigger::ParkingElements)
        .Op("PanelActive", &StartTrigger::PanelActive)
        .Op("PanelDeActive", &StartTrigger::PanelDeActive)
        .Op("GamePlayActivee", &StartTrigger::GamePlayActivee);
}

}  // namespace hw
