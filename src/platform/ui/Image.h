#pragma once
#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/Widget.h"

namespace hw {

class TypeRegistry;

// A picture: a sprite tinted by `color`, or a plain rectangle of `color` without a sprite.
// `fillAmount` shows only part of it, from the left (progress bars, timers).
class Image : public Widget {
public:
    Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    bool preserveAspect = false;

    float fillAmount() const { return fill; }
    // Clamped to [0, 1]; not a number leaves it as it is.
    void SetFillAmount(float amount);

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    float fill = 1.0f;
};

}  // namespace hw
