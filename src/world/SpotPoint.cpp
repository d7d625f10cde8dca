/*
 * Remembers the last spot the truck reached and, on a revive, swaps the truck for a fresh copy
 * there. Start picks the truck template from the saved selection, OnTriggerEnter records the spot,
 * and both reset entry points end in Reset(Engine&), which does the swap. The spot, template and
 * level number are static, so all spots share them and a revive can run without a particular spot.
 * At least one spot must have started before a revive can place a truck.
 */
#include "world/SpotPoint.h"

#include "facts/LevelFacts.h"
#include "facts/SaveKeys.h"
#include "frontend/SelectLevel.h"
#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "world/CargoHold.h"

namespace hw {

void SpotPoint::Start() {
    levelNo = SelectLevel::Current();
    int selected = engine().prefs.GetInt(SaveKeys::SelectedPlayer, 0);
    auto templateAt = [&](int i) -> SceneObject* {
        return i >= 0 && i < static_cast<int>(playerPrefabs.size()) ? playerPrefabs[static_cast<size_t>(i)].Get()
                                                                    : nullptr;
    };
    // With 3 templates and a saved selection of 5, templateAt gives null and template 0 is used. A
    // selection of 0 is not tried twice; if it is missing, only the second warning is written.
    SceneObject* chosen = templateAt(selected);
    if (!chosen && selected != 0) {
        chosen = templateAt(0);
        faults.Warn(*this, "no truck template for SelectedPlayer " + std::to_string(selected) + "; using template 0");
    }
    if (!chosen) faults.Warn(*this, "playerPrefabs has no truck template 0; a revive cannot place a truck");
    // Shared by the spots, so the last one to start decides the template, even when it found none.
    moto = chosen;
}

void SpotPoint::OnTriggerEnter(Collider& other) {
    // Entering the current spot again changes nothing and logs nothing, so several colliders of
    // one truck count as one arrival.
    if (lastPoint.Get() == gameObject()) return;
    SceneObject* o = other.gameObject();
    if (!o || o->tag() != tagToCheck) return;
    lastPoint = gameObject();
    engine().log.Info(gameObject()->name);
}

void SpotPoint::Reset() {
    // Reached from the revive button: any object of the running game leads to its engine.
    Engine* e = nullptr;
    // The spot's engine is preferred and the Manager's is the fallback. With neither there is no
    // log to write to, so the call ends silently.
    if (SceneObject* spot = lastPoint.Get()) e = spot->engine();
    if (!e)
        if (Manager* m = Manager::instance.Get())
            if (m->gameObject()) e = m->gameObject()->engine();
    if (e) Reset(*e);
}

void SpotPoint::ResetFromSpot() {
    if (gameObject() && gameObject()->engine()) Reset(*gameObject()->engine());
}

void SpotPoint::Reset(Engine& e) {
    e.log.Info("Enter in reset");
    SceneObject* truckTemplate = moto.Get();
    // This return and the one for a missing start pose come before any truck is removed, so a
    // revive that cannot place a truck leaves the old one in play.
    if (!truckTemplate) {
        e.log.Warn("SpotPoint.Reset: no truck template (no spot has started in this level); no truck placed");
        return;
    }

    // Where the new truck goes: the last spot reached, else the level's start pose.
    Vec3 position;
    Quat rotation;
    if (SceneObject* spot = lastPoint.Get()) {
        position = spot->transform().position();
        rotation = spot->transform().rotation();
    } else {
        int level = SelectLevel::Current();
        Manager* m = Manager::instance.Get();
        SceneObject* poses = m ? m->playerpositions.Get() : nullptr;
        // Levels count from 1 and children from 0: level 3 starts at child 2.
        SceneObject* start = poses ? poses->GetChild(level - 1) : nullptr;
        if (!start) {
            e.log.Warn("SpotPoint.Reset: no spot reached and no start pose for level " + std::to_string(level) +
                       (m ? " in " + m->gameObject()->Path() + ".playerpositions" : std::string(" (no Manager)")) +
                       "; no truck placed");
            return;
        }
        position = start->transform().position();
        rotation = start->transform().rotation();
    }

    // Exactly one truck in play: the lost one goes before the new one arrives, so nothing
    // that looks the truck up by its tag can find the old one.
    for (SceneObject* lost : e.FindGameObjectsWithTag("Player")) {
        lost->SetActive(false);
        e.Destroy(lost);
    }

    SceneObject* truck = e.Instantiate(*truckTemplate, position, rotation);
    if (!truck->activeSelf()) truck->SetActive(true);  // a template kept switched off
    e.log.Info("Level No = " + std::to_string(levelNo));
    e.log.Info("enter in respwn");
    e.log.Info("Player Name  = " + truck->name);

    // Level 1 takes slot 0 without asking LevelFacts. The test uses the number stored when the
    // spots started, while the lookup reads the current level. A negative slot means there is no
    // cargo to show.
    int slot = levelNo == 1 ? 0 : LevelFacts::CargoSlot(SelectLevel::Current());
    if (slot < 0) return;
    std::string problem;
    if (SceneObject* piece = CargoHold::Slot(*truck, slot, problem))
        piece->SetActive(true);
    else
        e.log.Warn("SpotPoint.Reset: " + problem);
}

void SpotPoint::Reflect(TypeRegistry& types) {
    // Statics outlive the spots, so a restart has to clear them by hand.
    types.OnRestart([] {
        lastPoint.Reset();
        moto.Reset();
        levelNo = 0;
    });
    types.Component<SpotPoint>("SpotPoint")
        .Field("playerPrefabs", &SpotPoint::playerPrefabs)
        .Field("tagToCheck", &SpotPoint::tagToCheck)
        // The shared respawn point and template are run-time state, not scene data.
        .Property<int>(
            "levelNo", [](const SpotPoint&) { return levelNo; }, [](SpotPoint&, const int& v) { levelNo = v; })
        .Op("Reset", &SpotPoint::ResetFromSpot);
}

}  // namespace hw
