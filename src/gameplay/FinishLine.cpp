/*
 * Turns the truck's first entry into the finish trigger into a completed level. OnTriggerEnter
 * sets passed, freezes the truck and schedules levelPass, which hands over to the Manager; the
 * guide already sees the goal as reached during that second.
 */
#include "gameplay/FinishLine.h"

#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

void FinishLine::Start() { passed = false; }

void FinishLine::OnTriggerEnter(Collider& other) {
    SceneObject* entering = other.gameObject();
    if (!entering) return;
    Engine& e = engine();
    // Tested before passed, so other objects rolling through do not use up the crossing.
    bool truck = entering->CompareTag("Player") || entering->CompareTag("truck");
    if (!truck) {
        e.log.Info("FinishLine " + gameObject()->name + ": " + entering->name + " is not the truck");
        return;
    }
    if (passed) return;
    // Set at once, not in levelPass, so a second collider of the truck entering meanwhile cannot
    // schedule another completion.
    passed = true;
    e.log.Info("FinishLine " + gameObject()->name + ": crossed by " + entering->name);
    // A kinematic body no longer answers to forces; a collider without a body still completes the
    // level.
    if (Rigidbody* body = other.attachedRigidbody()) body->SetKinematic(true);
    Invoke("levelPass", 1.0f);
}

void FinishLine::levelPass() {
    if (Manager* m = Manager::instance.Get())
        m->showlevelComplete();
    else
        faults.Warn(*this, "the level is passed but there is no Manager to complete it");
}

void FinishLine::Reflect(TypeRegistry& types) {
    types.Component<FinishLine>("FinishLine")
        .Field("passed", &FinishLine::passed)
        .Op("levelPass", &FinishLine::levelPass);
}

}  // namespace hw
