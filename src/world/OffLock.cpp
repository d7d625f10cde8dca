/*
 * Hides two objects at Start if the saved unlock value is 1.
 */
#include "world/OffLock.h"

#include "facts/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void OffLock::Start() {
    // A missing key reads as 0, so a new save keeps both marks.
    if (engine().prefs.GetInt(SaveKeys::Unlocked, 0) != 1) return;
    faults.SetActive(*this, unlock, "unlock", false);
    faults.SetActive(*this, locked, "locked", false);
}

void OffLock::Reflect(TypeRegistry& types) {
    types.Component<OffLock>("OffLock").Field("locked", &OffLock::locked).Field("unlock", &OffLock::unlock);
}

}  // namespace hw
