#include "widgets/PanelCover.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void PanelCover::OnEnable() {
    hidden.clear();
    for (const auto& r : hides)
        if (SceneObject* o = r.Get(); o && o->activeSelf()) {
            o->SetActive(false);
            hidden.push_back(r);
        }
}

void PanelCover::OnDisable() {
    // Only what is still off: whatever switched it on or off since has the last word.
    for (const auto& r : hidden)
        if (SceneObject* o = r.Get(); o && !o->activeSelf()) o->SetActive(true);
    hidden.clear();
}

void PanelCover::Reflect(TypeRegistry& types) {
    types.Component<PanelCover>("PanelCover").Field("hides", &PanelCover::hides);
}

}  // namespace hw
