/*
 * Counts how often the truck enters this trigger. The count lives in the "counter" preference,
 * which Awake sets to 0 and OnTriggerEnter raises; Update logs it whenever it differs from the
 * last value logged.
 */
#include "gameplay/RespawnBus.h"

#include <string>

#include "platform/core/CheckedMath.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace hw {

void RespawnBus::Awake() {
    instance = this;
    engine().prefs.SetInt("counter", 0);
}

void RespawnBus::Update() {
    const int count = engine().prefs.GetInt("counter", 0);
    if (logged == count) return;
    logged = count;
    engine().log.Info("RespawnBus counter = " + std::to_string(count));
}

void RespawnBus::OnTriggerEnter(Collider& other) {
    SceneObject* entering = other.gameObject();
    // Both sides must match: the entering object is tagged "Player" and this one "respawn".
    // Anything else leaves the count alone.
    if (!entering || !entering->CompareTag("Player") || !gameObject()->CompareTag("respawn")) return;
    PrefsStore& prefs = engine().prefs;
    int count = SaturatingAdd(prefs.GetInt("counter", 0), 1);
    prefs.SetInt("counter", count);
    prefs.Flush();  // an entry is written at once, not at the end of the frame
    engine().log.Info("RespawnBus: the truck entered " + gameObject()->name + ", counter = " + std::to_string(count));
}

void RespawnBus::Reflect(TypeRegistry& types) {
    types.OnRestart([] { Counter = 0; });
    types.Component<RespawnBus>("RespawnBus").Instance([] { return instance.Get(); });
}

}  // namespace hw
