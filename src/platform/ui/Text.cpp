/*
 * Registers a label's text, size, colour, alignment and style by name, on top of the fields that
 * widgets share.
 */
#include "platform/ui/Text.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void Text::Reflect(TypeRegistry& types) {
    types.Component<Text>("Text")
        .Base<Widget>(Widget::BaseType(types))
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("fontStyle", &Text::fontStyle);
}

}  // namespace hw
