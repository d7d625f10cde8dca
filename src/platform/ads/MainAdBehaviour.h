#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace hw {

// How the simulated main network treats one format.
struct MainFormatBehaviour {
    bool fill = true;                         // loads succeed
    AdErrorCode error = AdErrorCode::NoFill;  // what a load fails with when fill is false
    double latency = 0.5;                     // seconds from a load to its answer
    std::optional<AdErrorCode> showError;     // when set, every show fails with it
    double showSeconds = 5;                   // how long a full-screen ad stays up
    AdShowEnd ends = AdShowEnd::Completed;    // how it ends when its time is up
    std::string rewardType = "coins";         // rewarded formats
    double rewardAmount = 10;
    std::int64_t paidValue = 0;  // micros per impression; 0 sends no paid event

    // The outcome of a load under this behaviour.
    LoadOutcome Outcome() const { return fill ? LoadOutcome::Fill() : LoadOutcome::Fail(error); }
};

// How the simulated main network behaves as a whole.
struct MainAdBehaviour {
    // Scripted: loads wait for Resolve and full-screen ads for Finish, as a test decides;
    // initialisation and the inspector answer at the next tick.
    bool scripted = false;
    double initLatency = 0.5;                   // seconds from Initialize to its callback
    bool initCompletes = true;                  // false: the callback never comes
    std::optional<AdErrorCode> inspectorError;  // the ad inspector fails to open with it
    double inspectorSeconds = 1;                // how long the inspector stays open
    std::string currency = "USD";               // of paid events
    std::array<MainFormatBehaviour, AdFormatCount> formats{};

    // The behaviour of one format.
    MainFormatBehaviour& For(AdFormat format) { return formats[static_cast<std::size_t>(format)]; }
    const MainFormatBehaviour& For(AdFormat format) const { return formats[static_cast<std::size_t>(format)]; }
};

}  // namespace hw
