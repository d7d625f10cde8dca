/*
 * Logs each distinct warning text once per ReportOnce object. SetActive passes unset fields to
 * Warn, which checks and extends the list of texts already seen.
 */
#include "gameplay/ReportOnce.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void ReportOnce::Warn(const Component& who, std::string_view message) {
    if (Reported(message)) return;
    // Recorded before the object is checked, so a message that arrives without an engine counts as
    // reported and won't be logged later.
    seen.emplace_back(message);
    SceneObject* o = who.gameObject();
    if (!o || !o->engine()) return;
    std::string type = who.ReflectedType() ? who.ReflectedType()->name : std::string("component");
    o->engine()->log.Warn(type + " on " + o->Path() + ": " + std::string(message));
}

bool ReportOnce::Reported(std::string_view message) const {
    return std::find(seen.begin(), seen.end(), message) != seen.end();
}

void ReportOnce::SetActive(const Component& who, const Ref<SceneObject>& target, std::string_view fieldName, bool on) {
    if (SceneObject* o = target.Get()) {
        o->SetActive(on);
        return;
    }
    Warn(who, std::string(fieldName) + " is not set; it cannot be " + (on ? "shown" : "hidden"));
}

}  // namespace hw
