/*
 * Registers the fields common to widgets on first use, with RectLayout ahead of them because the
 * rect field has that type.
 */
#include "platform/ui/Widget.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

const TypeInfo& Widget::BaseType(TypeRegistry& types) {
    if (const TypeInfo* t = types.Find<Widget>()) return *t;
    if (!types.Find<RectLayout>()) RectLayout::Reflect(types);
    types.Record<Widget>("Widget").Field("rect", &Widget::rect).Field("raycastTarget", &Widget::raycastTarget);
    return *types.Find<Widget>();
}

}  // namespace hw
