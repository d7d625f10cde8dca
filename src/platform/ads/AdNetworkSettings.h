#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/FallbackAdBehaviour.h"
#include "platform/ads/MainAdBehaviour.h"

namespace hw {

// How the two simulated ad networks behave, from the "adNetworks" object of the settings
// file. Every key is optional; what is left out keeps its default (every ad fills after
// half a second, shown ads are watched to the end):
//
//   "main":     { "mode": "automatic" | "scripted", "initLatency", "initCompletes",
//                 "inspectorError", "inspectorSeconds", "currency",
//                 format keys (for every format),
//                 "formats": { "banner" | "interstitial" | "rewarded" | "rewardedInterstitial"
//                              | "appOpen": { format keys } } }
//     format keys: "fill", "error", "latency", "showError", "showSeconds",
//                  "ends" ("completed" | "skipped"), "rewardType", "rewardAmount", "paidValue"
//   "fallback": { "mode", "initLatency", "initError", placement keys (for every placement),
//                 "placements": { "<placement id>": { placement keys } } }
//     placement keys: "fill", "error", "latency", "showError", "showSeconds",
//                     "ends" ("completed" | "skipped" | "unknown"), "rewardText"
//
// Error kinds are named as in AdErrorCodeName for the main network and as the fallback
// network names them ("NO_FILL") for the fallback one.
struct AdNetworkSettings {
    MainAdBehaviour main;
    FallbackAdBehaviour fallback;

    // Reads `json` into `out`, from the defaults up. Returns "" on success; otherwise a
    // message that names the offending key by its path (e.g.
    // "adNetworks.main.formats.rewarded.latency"), and `out` is left as it was.
    static std::string FromJson(const nlohmann::json& json, AdNetworkSettings& out);
};

}  // namespace hw
