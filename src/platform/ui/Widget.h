#pragma once
#include "platform/core/Component.h"
#include "platform/ui/RectLayout.h"

namespace hw {

class TypeRegistry;
class TypeInfo;

// Base of every UI element on a canvas: its own layout rectangle and whether it catches
// pointer hits. An object may carry several widgets (an image and a button); each places its
// own rectangle, and the first widget of an object is the frame its children lay out in. A
// widget left at the default layout shares the rectangle of the first widget on its object
// that has one of its own: a button over its image covers the image, not a default box.
class Widget : public Component {
public:
    RectLayout rect;
    // Whether a click on this widget stops here (and goes to the control it belongs to)
    // rather than passing to what lies below.
    bool raycastTarget = true;

    // The registered fields shared by every widget, for TypeBuilder::Base.
    static const TypeInfo& BaseType(TypeRegistry& types);
};

}  // namespace hw
