/*
 * Draws a ring of dots whose brightness depends on the clock alone. Paint places the dots around
 * the centre and asks DotAlpha how bright each one is, so no state is kept between frames.
 */
#include "widgets/LoadingSpinner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

float LoadingSpinner::DotAlpha(int dot, int dots, double seconds, float turnsPerSecond) {
    if (dots <= 0) return 0;
    const double head = std::fmod(seconds * turnsPerSecond, 1.0) * dots;
    // Adding dots keeps the value from going negative. With 10 dots and the head at 5, dot 4 is 1
    // behind (0.9) and dot 6 is 9 behind, where 0.1 is raised to 0.15.
    double behind = std::fmod(head - dot + dots, static_cast<double>(dots));
    return static_cast<float>(std::clamp(1.0 - behind / dots, 0.15, 1.0));
}

void LoadingSpinner::Paint(UiDrawList& out, const PixelRect& rect, float) const {
    // Keeps n from being zero or negative, as it divides below.
    const int n = std::clamp(dots, 1, 64);
    const float radius = std::min(rect.width(), rect.height()) * 0.5f;
    const float dot = radius * 0.16f;
    const Vec2 centre{(rect.min.x + rect.max.x) * 0.5f, (rect.min.y + rect.max.y) * 0.5f};
    const double seconds = engine().time.unscaledTime;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        Color c = color;
        c.a *= DotAlpha(i, n, seconds, turnsPerSecond);
        out.push_back(CircleCommand({centre.x + std::sin(a) * (radius - dot), centre.y - std::cos(a) * (radius - dot)},
                                    dot, c, this));
    }
}

void LoadingSpinner::Reflect(TypeRegistry& types) {
    types.Component<LoadingSpinner>("LoadingSpinner")
        .Base<Widget>(Widget::BaseType(types))
        .Field("dots", &LoadingSpinner::dots)
        .Field("turnsPerSecond", &LoadingSpinner::turnsPerSecond)
        .Field("color", &LoadingSpinner::color);
}

}  // namespace hw
