#pragma once
#include <cstdint>

namespace hw {

// The global time scale: a float the game sets and compares exactly, which also counts how
// often it was set, so that whatever holds time still for a while (a full-screen ad) can tell
// whether the game chose a scale of its own meanwhile, even the same value.
class TimeScale {
public:
    TimeScale(float value = 1.0f) : value(value) {}
    TimeScale& operator=(float v) {
        value = v;
        ++writes;
        return *this;
    }
    operator float() const { return value; }
    // How often the scale has been set.
    std::uint64_t Writes() const { return writes; }

private:
    float value;
    std::uint64_t writes = 0;
};

// Game time. `time` counts scaled seconds since start and is never reset by scene loads.
struct Time {
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real (or fixed-step) seconds since start
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // unscaled seconds of this frame
    TimeScale timeScale = 1.0f;   // compared exactly by the game, so it stays a float
    float fixedDeltaTime = 1.0f / 120.0f;
    int maxFixedStepsPerFrame = 8;
    int64_t frameCount = 0;
};

}  // namespace hw
