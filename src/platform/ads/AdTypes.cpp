/*
 * Ties the main network's enums to their settings names and error texts. Names and parsers for one
 * enum search the same constant table, so a spelling is changed in one place. MakeAdError takes
 * its message from the error table, and two predicates sort the codes into those a load and those
 * a show can fail with.
 */
#include "platform/ads/AdTypes.h"

#include "platform/ads/NameTable.h"

namespace hw {

namespace {

// Sized by AdFormatCount: a surplus row does not compile, but a missing one does and leaves a
// default entry at the end.
constexpr std::array<NamedValue<AdFormat>, AdFormatCount> Formats{{
    {AdFormat::Banner, "banner"},
    {AdFormat::Interstitial, "interstitial"},
    {AdFormat::Rewarded, "rewarded"},
    {AdFormat::RewardedInterstitial, "rewardedInterstitial"},
    {AdFormat::AppOpen, "appOpen"},
}};

constexpr std::array<NamedValue<AdErrorCode>, 7> Errors{{
    {AdErrorCode::Internal, "internal", "Internal error."},
    {AdErrorCode::InvalidRequest, "invalidRequest", "Invalid request: the ad unit id or request is malformed."},
    {AdErrorCode::NetworkError, "network", "Network error: the ad server could not be reached."},
    {AdErrorCode::NoFill, "noFill", "No fill: no ad is available for this request."},
    {AdErrorCode::Timeout, "timeout", "Timeout: the ad request took too long."},
    {AdErrorCode::NotReady, "notReady", "The ad is not ready to be shown."},
    {AdErrorCode::AlreadyShowing, "alreadyShowing", "Another full-screen ad is already showing."},
}};

constexpr std::array<NamedValue<AdShowEnd>, 2> Ends{{
    {AdShowEnd::Completed, "completed"},
    {AdShowEnd::Skipped, "skipped"},
}};

}  // namespace

// NoFill gives "Code: 3, Message: No fill: no ad is available for this request."
std::string AdError::ToString() const { return "Code: " + std::to_string(Code()) + ", Message: " + message; }

AdError MakeAdError(AdErrorCode code) { return {code, std::string(FindNamed(Errors, code).message)}; }

std::string_view AdFormatName(AdFormat format) { return FindNamed(Formats, format).name; }
std::optional<AdFormat> ParseAdFormat(std::string_view name) { return ParseNamed(Formats, name); }

std::string_view AdErrorCodeName(AdErrorCode code) { return FindNamed(Errors, code).name; }
std::optional<AdErrorCode> ParseAdErrorCode(std::string_view name) { return ParseNamed(Errors, name); }

// Works by exclusion, so a newly added code counts as a load error unless it is named here.
bool IsLoadError(AdErrorCode code) { return code != AdErrorCode::NotReady && code != AdErrorCode::AlreadyShowing; }

// Works by inclusion, so a new code is no show error until added. Internal and NetworkError belong
// to both groups.
bool IsShowError(AdErrorCode code) {
    return code == AdErrorCode::Internal || code == AdErrorCode::NetworkError || code == AdErrorCode::NotReady ||
           code == AdErrorCode::AlreadyShowing;
}

std::string_view AdShowEndName(AdShowEnd end) { return FindNamed(Ends, end).name; }
std::optional<AdShowEnd> ParseAdShowEnd(std::string_view name) { return ParseNamed(Ends, name); }

}  // namespace hw
