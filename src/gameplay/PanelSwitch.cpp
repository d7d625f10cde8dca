/*
 * Switches the component's own object on or off, under operation names that a button can call;
 * without an object both do nothing.
 */
#include "gameplay/PanelSwitch.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void PanelSwitch::Show() {
    if (SceneObject* o = gameObject()) o->SetActive(true);
}

void PanelSwitch::Hide() {
    if (SceneObject* o = gameObject()) o->SetActive(false);
}

void PanelSwitch::Reflect(TypeRegistry& types) {
    types.Component<PanelSwitch>("PanelSwitch").Op("Show", &PanelSwitch::Show).Op("Hide", &PanelSwitch::Hide);
}

}  // namespace hw
