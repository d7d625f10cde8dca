#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/ads/FallbackAdTypes.h"

namespace hw {

// How the simulated fallback network treats one placement.
struct FallbackPlacementBehaviour {
    bool fill = true;                                     // loads succeed
    FallbackLoadError error = FallbackLoadError::NoFill;  // what a load fails with when fill is false
    double latency = 0.5;                                 // seconds from a load to its answer
    std::optional<FallbackShowError> showError;           // when set, every show fails with it
    double showSeconds = 5;                               // how long the ad stays up
    ShowCompletion ends = ShowCompletion::Completed;      // how it ends when its time is up
    std::string rewardText;                               // shown on the test card; empty for none

    // The failure of a load under this behaviour, none when it fills.
    std::optional<FallbackLoadError> Outcome() const {
        return fill ? std::nullopt : std::optional<FallbackLoadError>(error);
    }
};

// How the simulated fallback network behaves as a whole.
struct FallbackAdBehaviour {
    // Scripted: loads wait for Resolve and shown ads for Finish, as a test decides;
    // initialisation answers at the next tick.
    bool scripted = false;
    double initLatency = 0.5;                      // seconds from Initialize to its callback
    std::optional<FallbackInitError> initError;    // initialisation fails with it
    FallbackPlacementBehaviour placementDefaults;  // placements not listed below
    std::map<std::string, FallbackPlacementBehaviour> placements;

    // The behaviour of one placement.
    const FallbackPlacementBehaviour& For(const std::string& placement) const {
        auto it = placements.find(placement);
        return it == placements.end() ? placementDefaults : it->second;
    }
};

}  // namespace hw
