/*
 * Schedules LoadNextScene by name, so the string in Start and the registered operation have to
 * follow any rename.
 */
#include "gameplay/LoadLevel.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void LoadLevel::Start() { Invoke("LoadNextScene", 5.0f); }

void LoadLevel::LoadNextScene() {}

void LoadLevel::Reflect(TypeRegistry& types) {
    types.Component<LoadLevel>("LoadLevel")
        .Field("loadingPanelForSpalash", &LoadLevel::loadingPanelForSpalash)
        .Op("LoadNextScene", &LoadLevel::LoadNextScene);
}

}  // namespace hw
