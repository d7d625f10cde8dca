#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/render/BoundedEnumCodec.h"
#include "platform/ui/Widget.h"

namespace hw {

class TypeRegistry;

// Where a label's text sits inside its rectangle.
enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
template <>
struct FieldCodec<TextAlignment> : BoundedEnumCodec<TextAlignment, 0, 8> {};
template <>
struct FieldCodec<FontStyle> : BoundedEnumCodec<FontStyle, 0, 3> {};

// A text label (UTF-8). Labels let clicks through unless `raycastTarget` is set.
class Text : public Widget {
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 32;
    Color color{0.2f, 0.2f, 0.2f, 1};
    TextAlignment alignment = TextAlignment::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
