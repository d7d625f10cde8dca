/*
 * Registers the panel on top of its widget base, adding its colour and key navigation switch.
 */
#include "platform/ui/Panel.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void Panel::Reflect(TypeRegistry& types) {
    types.Component<Panel>("Panel")
        .Base<Widget>(Widget::BaseType(types))
        .Field("color", &Panel::color)
        .Field("keyNavigation", &Panel::keyNavigation);
}

}  // namespace hw
