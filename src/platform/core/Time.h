#pragma once
#include <cstdint>

namespace hw {

// Game time. `time` counts scaled seconds since start and is never reset by scene loads.
struct Time {
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real (or fixed-step) seconds since start
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // unscaled seconds of this frame
    float timeScale = 1.0f;       // compared exactly by the game, so keep it a float
    float fixedDeltaTime = 1.0f / 120.0f;
    int maxFixedStepsPerFrame = 8;
    int64_t frameCount = 0;
};

}  // namespace hw
