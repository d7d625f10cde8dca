/*
 * Runs a timed unloading sequence when an object tagged Player enters the trigger. Entry holds the
 * truck and swaps the panels at once, then queues the remaining steps by name. Those names are the
 * ones Reflect registers with Op, so a rename has to cover both places. The truck is remembered in
 * `player` for hiding its cargo, while the release looks up the tagged object anew. The static
 * isActivee is shared by all instances.
 */
#include "world/EndTrigger.h"

#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "world/CargoHold.h"
#include "world/ManagerLink.h"

namespace hw {

void EndTrigger::Report(std::string_view message) { faults.Warn(*this, message); }

// Clears the shared flag, so a value left true by an earlier delivery point does not carry over.
void EndTrigger::Start() { isActivee = false; }

void EndTrigger::OnTriggerEnter(Collider& other) {
    SceneObject* truck = other.gameObject();
    if (!truck || !truck->CompareTag("Player")) return;
    Engine& e = engine();
    e.log.Info("TruckEnter");
    e.log.Info(gameObject()->name);
    player = truck;
    std::string problem;
    // A truck without a body is reported, but the sequence goes on, so the panels hidden and shown
    // here still get their later steps.
    if (!CargoHold::SetHeld(*truck, true, problem)) Report(problem);
    ManagerLink::SetPanel(*this, faults, &Manager::Truckunloading, "Truckunloading", true);
    ManagerLink::SetPanel(*this, faults, &Manager::GamePlayPanel, "GamePlayPanel", false);
    // A second entry starts a second timeline; the first one's steps still run at their times.
    Invoke("CarGoActive", 2);
    // The delays all count from entry, not from the previous call, so the order of these lines is
    // not the order in time. At 8 seconds the overlay gives way to the delivery message; the truck
    // is free at 10, and the controls return at 15.
    Invoke("FadeCam", 8);
    Invoke("LevelsDataFals", 4);
    Invoke("ActivePlayer", 10);
    Invoke("CarGoDeActive", 4);
    Invoke("ParkingElements", 4);
    Invoke("endPanelActive", 8);
    Invoke("endPanelDeActive", 15);
    Invoke("GAmePlayActive", 15);
    isActivee = true;
}

void EndTrigger::OnTriggerExit(Collider& other) {
    SceneObject* o = other.gameObject();
    // Leaving only clears the flag; the steps already queued are not cancelled.
    if (o && o->CompareTag("Player")) isActivee = false;
}

void EndTrigger::CarGoActive() {
    engine().log.Info("Tag This == " + gameObject()->tag());
    faults.SetActive(*this, ObjectToLoad, "ObjectToLoad", true);
}

void EndTrigger::FadeCam() { ManagerLink::SetPanel(*this, faults, &Manager::Truckunloading, "Truckunloading", false); }

void EndTrigger::LevelsDataFals() { faults.SetActive(*this, levelsData, "levelsData", false); }

void EndTrigger::ActivePlayer() {
    std::string problem;
    if (!CargoHold::ReleaseTruckInPlay(engine(), problem)) Report(problem);
}

void EndTrigger::CarGoDeActive() {
    SceneObject* truck = player.Get();
    if (!truck) return;  // no truck has entered (or it is gone)
    std::string problem;
    // This object's own tag names the cargo: a delivery point tagged "drum" hides slot 3. A tag
    // that is no cargo kind hides nothing and reports nothing.
    if (!CargoHold::ShowCargo(*truck, gameObject()->tag(), false, problem)) Report(problem);
}

void EndTrigger::ParkingElements() { faults.SetActive(*this, parkingData, "parkingData", true); }

void EndTrigger::endPanelActive() {
    ManagerLink::SetPanel(*this, faults, &Manager::LoadingText1, "LoadingText1", true);
}

void EndTrigger::endPanelDeActive() {
    ManagerLink::SetPanel(*this, faults, &Manager::LoadingText1, "LoadingText1", false);
}

void EndTrigger::GAmePlayActive() {
    ManagerLink::SetPanel(*this, faults, &Manager::GamePlayPanel, "GamePlayPanel", true);
}

void EndTrigger::Reflect(TypeRegistry& types) {
    // A static flag outlives every component, so it needs a reset of its own on restart. The
    // isActivee property below reads and writes that same flag, whichever instance it is reached
    // through.
    types.OnRestart([] { isActivee = false; });
    types.Component<EndTrigger>("EndTrigger")
        .Field("ObjectToLoad", &EndTrigger::ObjectToLoad)
        .Field("ObjectToUnLoad", &EndTrigger::ObjectToUnLoad)
        .Field("levelsData", &EndTrigger::levelsData)
        .Field("parkingData", &EndTrigger::parkingData)
        .Field("woodenCargo", &EndTrigger::woodenCargo)
        .Field("player", &EndTrigger::player)
        .Property<bool>(
            "isActivee", [](const EndTrigger&) { return isActivee; }, [](EndTrigger&, const bool& v) { isActivee = v; })
        .Op("CarGoActive", &EndTrigger::CarGoActive)
        .Op("FadeCam", &EndTrigger::FadeCam)
        .Op("LevelsDataFals", &EndTrigger::LevelsDataFals)
        .Op("ActivePlayer", &EndTrigger::ActivePlayer)
        .Op("CarGoDeActive", &EndTrigger::CarGoDeActive)
        .Op("ParkingElements", &EndTrigger::ParkingElements)
        .Op("endPanelActive", &EndTrigger::endPanelActive)
        .Op("endPanelDeActive", &EndTrigger::endPanelDeActive)
        .Op("GAmePlayActive", &EndTrigger::GAmePlayActive);
}

}  // namespace hw
