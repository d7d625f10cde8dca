/*
 * Turns a component's fault into one log line per key, remembering the reported keys in a list
 * that is searched from the start each time.
 */
#include "platform/core/FaultLog.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

bool FaultLog::Warn(const Component& who, std::string_view key, std::string_view message) {
    if (Reported(key)) return false;
    SceneObject* o = who.gameObject();
    if (!o || !o->engine()) return false;  // a destroyed component has nobody to tell
    // Noted only once there is an engine to log to, so a warning that could not be written does
    // not use up its key.
    seen.emplace_back(key);
    o->engine()->log.Warn(Where(who) + ": " + std::string(message));
    return true;
}

bool FaultLog::Reported(std::string_view key) const { return std::find(seen.begin(), seen.end(), key) != seen.end(); }

void FaultLog::SetActive(const Component& who, const Ref<SceneObject>& target, std::string_view fieldName, bool on) {
    if (SceneObject* o = target.Get()) {
        o->SetActive(on);
        return;
    }
    Warn(who, fieldName, std::string(fieldName) + " is not set; it is neither shown nor hidden");
}

std::string FaultLog::Where(const Component& who) {
    // Both parts have a fallback, since the component may have no reflected type or no object any
    // more.
    const TypeInfo* type = who.ReflectedType();
    SceneObject* o = who.gameObject();
    return (type ? type->name : std::string("component")) + " on " + (o ? o->Path() : std::string("a removed object"));
}

}  // namespace hw
