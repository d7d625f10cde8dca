#pragma once
// Arithmetic on numbers that come from outside the game (the save, scripts, scene data): a
// count that a damaged or edited save holds may be anything, so sums saturate instead of
// wrapping, and a conversion that cannot hold the value says so instead of guessing.
#include <climits>
#include <cmath>
#include <optional>

namespace hw {

// a + b, held at INT_MIN / INT_MAX.
constexpr int SaturatingAdd(int a, int b) {
    int r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT_MAX : INT_MIN;
    return r;
}

// a - b, held at INT_MIN / INT_MAX.
constexpr int SaturatingSub(int a, int b) {
    int r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? INT_MAX : INT_MIN;
    return r;
}

// The int a number stands for: nothing when it is not finite, not whole or outside int range.
inline std::optional<int> WholeInt(double d) {
    if (!std::isfinite(d) || std::floor(d) != d) return std::nullopt;
    if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX)) return std::nullopt;
    return static_cast<int>(d);
}

// The float a double stands for: nothing when it is not finite or beyond float range.
inline std::optional<float> FiniteFloat(double d) {
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(__FLT_MAX__)) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace hw
