#pragma once
#include "platform/core/Math.h"
#include "platform/ui/UiDrawBuilder.h"

namespace hw {

class TypeRegistry;

// A ring of dots that turns while the loading overlay is up, so the player sees the game is
// at work; it turns with real time, so it keeps moving while game time stands still.
class LoadingSpinner : public PaintedWidget {
public:
    int dots = 10;
    float turnsPerSecond = 0.8f;
    Color color{1, 1, 1, 1};

    LoadingSpinner() { raycastTarget = false; }

    // Each dot's brightness (0..1) at `seconds`: the head of the ring brightest, its tail fading.
    static float DotAlpha(int dot, int dots, double seconds, float turnsPerSecond);

    void Paint(UiDrawList& out, const PixelRect& rect, float scale) const override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
