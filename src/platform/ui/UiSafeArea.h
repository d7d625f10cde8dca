#pragma once

namespace hw {

// The bands along the window's top and bottom edges that the UI keeps clear, as shares of the
// window's height: while a banner shows, its strip is reserved and every canvas lays out in
// what is left, so no control ever sits under the banner.
struct UiSafeArea {
    float top = 0;
    float bottom = 0;

    // Each band within [0, 0.5]; anything else (not a number, negative) as none.
    UiSafeArea Clamped() const {
        auto c = [](float v) { return v > 0 ? (v < 0.5f ? v : 0.5f) : 0.0f; };
        return {c(top), c(bottom)};
    }
    bool operator==(const UiSafeArea&) const = default;
};

}  // namespace hw
