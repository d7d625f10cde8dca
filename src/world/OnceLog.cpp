/*
 * Keeps the texts already written in `seen` and lets a warning through to the engine's log only
 * when its exact text is new.
 */
#include "world/OnceLog.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace hw {

void OnceLog::Warn(Log& log, const std::string& message) {
    if (Reported(message)) return;
    seen.push_back(message);
    log.Warn(message);
}

void OnceLog::Warn(const Component& who, std::string_view typeName, std::string_view message) {
    SceneObject* o = who.gameObject();
    // Without an object or engine there is no log to reach; nothing is remembered, so the same
    // message can still be written later.
    if (!o || !o->engine()) return;
    Warn(o->engine()->log, std::string(typeName) + " on " + o->Path() + ": " + std::string(message));
}

void OnceLog::SetActive(const Component& who, std::string_view typeName, const Ref<SceneObject>& target,
                        std::string_view fieldName, bool on) {
    if (SceneObject* o = target.Get()) {
        o->SetActive(on);
        return;
    }
    // One message whether shown or hidden, so an unset field is reported once.
    Warn(who, typeName, std::string(fieldName) + " is not set; its steps are skipped");
}

// Compares whole texts, so "slot 1" and "slot 2" count as two messages.
bool OnceLog::Reported(std::string_view message) const {
    return std::find(seen.begin(), seen.end(), message) != seen.end();
}

}  // namespace hw
