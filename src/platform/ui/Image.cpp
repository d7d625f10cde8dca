/*
 * Keeps an image's fill in range and registers its fields, with `fillAmount` set through the same
 * check.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace hw {

void Image::SetFillAmount(float amount) {
    // Infinity is ignored as well, not clamped to an end of the range.
    if (std::isfinite(amount)) fill = Mathf::Clamp01(amount);
}

void Image::Reflect(TypeRegistry& types) {
    types.Component<Image>("Image")
        .Base<Widget>(Widget::BaseType(types))
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount(); },
            [](Image& i, const float& v) { i.SetFillAmount(v); });
}

}  // namespace hw
