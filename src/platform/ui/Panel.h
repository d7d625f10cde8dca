#pragma once
#include "platform/core/Math.h"
#include "platform/ui/Widget.h"

namespace hw {

class TypeRegistry;

// A plain area of a screen: a frame for its children, filled with `color` when it is not
// fully transparent. A panel catches clicks, so an overlay keeps them from what lies below.
class Panel : public Widget {
public:
    Color color{0, 0, 0, 0};
    // Whether the arrows and the gamepad walk the controls on this panel. The driving HUD's
    // are off: there the arrows steer, and its buttons have keys of their own.
    bool keyNavigation = true;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
