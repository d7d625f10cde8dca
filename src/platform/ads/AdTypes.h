#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The vocabulary of the main ad network: formats, requests, errors and the values its
// callbacks carry. Plain values, safe to copy between the network thread and the game.

namespace hw {

// The main network's ad formats.
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

// Number of ad formats, for tables indexed by format.
inline constexpr std::size_t AdFormatCount = 5;

// Why a load or a show failed. Codes are stable: they appear in error text and logs.
enum class AdErrorCode {
    Internal = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
    Timeout = 4,
    NotReady = 5,
    AlreadyShowing = 6,
};

// An error reported by the main network.
struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;

    // The numeric code.
    int Code() const { return static_cast<int>(code); }
    // The text form used in status lines: "Code: 3, Message: ...".
    std::string ToString() const;
};

// The error the network reports for a code, with its standard message.
AdError MakeAdError(AdErrorCode code);

// Child-directed treatment of requests.
enum class ChildDirectedTag { Unspecified, False, True };

// The test-device entry the network reserves for simulators.
inline constexpr std::string_view SimulatorTestDevice = "SIMULATOR";

// Settings that apply to every request; applying one replaces the previous one whole.
struct RequestConfiguration {
    ChildDirectedTag childDirected = ChildDirectedTag::Unspecified;
    std::vector<std::string> testDeviceIds;

    bool operator==(const RequestConfiguration&) const = default;
};

// One ad request: targeting keywords and network extras (e.g. "npa" = "1").
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;

    bool operator==(const AdRequest&) const = default;
};

// Banner size in density-independent pixels; a smart banner spans the screen width.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;

    // Full screen width, height chosen by the network for the device.
    static AdSize Smart() { return {0, 50, true}; }
    // The standard full banner, 468 by 60.
    static AdSize FullBanner() { return {468, 60, false}; }

    bool operator==(const AdSize&) const = default;
};

// Where a banner sits; the numbers are the ones scene data stores.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// Screen orientation an app-open ad is laid out for.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Handed to the initialisation callback.
struct InitializationStatus {
    bool ready = true;
    std::string description;
};

// What a rewarded format grants when watched to the end.
struct Reward {
    std::string type;
    double amount = 0;
};

// Revenue reported by a paid event: currency code and value in micros.
struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;
};

// How a full-screen ad on screen ends: watched to the end, or closed early.
enum class AdShowEnd { Completed, Skipped };

// What a load comes to: a fill, or a failure of one kind.
struct LoadOutcome {
    std::optional<AdErrorCode> error;  // none: the ad fills

    static LoadOutcome Fill() { return {}; }
    static LoadOutcome Fail(AdErrorCode code) { return {code}; }
    bool Fills() const { return !error; }
};

// What the desktop test card shows while a full-screen ad covers the game.
struct AdCard {
    std::string network;  // "Korva" or "Velto"
    std::string kind;     // format name, or the placement for the fallback network
    std::string unitId;   // unit identifier or placement
    double secondsRemaining = 0;
    std::string rewardText;  // empty for formats without a reward
};

// Names used in settings and scripts: "banner", "interstitial", "rewarded",
// "rewardedInterstitial", "appOpen".
std::string_view AdFormatName(AdFormat format);
std::optional<AdFormat> ParseAdFormat(std::string_view name);

// Names used in settings and scripts: "internal", "invalidRequest", "network", "noFill",
// "timeout", "notReady", "alreadyShowing".
std::string_view AdErrorCodeName(AdErrorCode code);
std::optional<AdErrorCode> ParseAdErrorCode(std::string_view name);

// True for the codes a load can fail with (not the show-only ones).
bool IsLoadError(AdErrorCode code);
// True for the codes a show can fail with.
bool IsShowError(AdErrorCode code);

// "completed" or "skipped".
std::string_view AdShowEndName(AdShowEnd end);
std::optional<AdShowEnd> ParseAdShowEnd(std::string_view name);

// True for the formats that grant a reward.
inline bool IsRewardedFormat(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace hw
