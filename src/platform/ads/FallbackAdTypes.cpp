/*
 * Holds one table per enum pairing each value with its name and, for the errors, a message. The
 * name and message functions look a row up by value, and the parse functions look it up by name in
 * the same table, so the two directions cannot drift apart. A new enumerator needs a row here
 * before it can be named or parsed.
 */
#include "platform/ads/FallbackAdTypes.h"

#include "platform/ads/NameTable.h"

namespace hw {

namespace {

// The array length is written out, so it has to grow with a new row; one row too many does not
// compile.
constexpr std::array<NamedValue<FallbackInitError>, 4> InitErrors{{
    {FallbackInitError::Unknown, "UNKNOWN", "Initialization failed for an unknown reason"},
    {FallbackInitError::InternalError, "INTERNAL_ERROR", "Internal error during initialization"},
    {FallbackInitError::InvalidArgument, "INVALID_ARGUMENT", "Invalid game id"},
    {FallbackInitError::AdBlockerDetected, "AD_BLOCKER_DETECTED", "An ad blocker is in the way"},
}};

// Names such as INTERNAL_ERROR and UNKNOWN also occur in the other error tables, so a logged name
// can only be parsed by the function for its own enum.
constexpr std::array<NamedValue<FallbackLoadError>, 6> LoadErrors{{
    {FallbackLoadError::InitializeFailed, "INITIALIZE_FAILED", "The network is not initialized"},
    {FallbackLoadError::InternalError, "INTERNAL_ERROR", "Internal error while loading"},
    {FallbackLoadError::InvalidArgument, "INVALID_ARGUMENT", "Invalid placement id"},
    {FallbackLoadError::NoFill, "NO_FILL", "No ad available for this placement"},
    {FallbackLoadError::Timeout, "TIMEOUT", "The load timed out"},
    {FallbackLoadError::Unknown, "UNKNOWN", "Load failed for an unknown reason"},
}};

// The wording differs by table even where the name is the same: INTERNAL_ERROR reads "while
// showing" here and "while loading" for a load.
constexpr std::array<NamedValue<FallbackShowError>, 8> ShowErrors{{
    {FallbackShowError::NotInitialized, "NOT_INITIALIZED", "The network is not initialized"},
    {FallbackShowError::NotReady, "NOT_READY", "The placement has no loaded ad"},
    {FallbackShowError::VideoPlayerError, "VIDEO_PLAYER_ERROR", "The video could not be played"},
    {FallbackShowError::InvalidArgument, "INVALID_ARGUMENT", "Invalid placement id"},
    {FallbackShowError::NoConnection, "NO_CONNECTION", "No internet connection"},
    {FallbackShowError::AlreadyShowing, "ALREADY_SHOWING", "Another ad is already showing"},
    {FallbackShowError::InternalError, "INTERNAL_ERROR", "Internal error while showing"},
    {FallbackShowError::Unknown, "UNKNOWN", "Show failed for an unknown reason"},
}};

// These rows carry no message because an ending is not an error, and no message function reads
// this table.
constexpr std::array<NamedValue<ShowCompletion>, 3> Completions{{
    {ShowCompletion::Skipped, "SKIPPED"},
    {ShowCompletion::Completed, "COMPLETED"},
    {ShowCompletion::Unknown, "UNKNOWN"},
}};

}  // namespace

// The names in the rows are string literals, so a view of one stays valid for the whole run.
std::string_view FallbackInitErrorName(FallbackInitError error) { return FindNamed(InitErrors, error).name; }
std::optional<FallbackInitError> ParseFallbackInitError(std::string_view name) { return ParseNamed(InitErrors, name); }

std::string_view FallbackLoadErrorName(FallbackLoadError error) { return FindNamed(LoadErrors, error).name; }
std::optional<FallbackLoadError> ParseFallbackLoadError(std::string_view name) { return ParseNamed(LoadErrors, name); }

std::string_view FallbackShowErrorName(FallbackShowError error) { return FindNamed(ShowErrors, error).name; }
std::optional<FallbackShowError> ParseFallbackShowError(std::string_view name) { return ParseNamed(ShowErrors, name); }

std::string_view ShowCompletionName(ShowCompletion state) { return FindNamed(Completions, state).name; }
std::optional<ShowCompletion> ParseShowCompletion(std::string_view name) { return ParseNamed(Completions, name); }

// Messages are for reading only; nothing here parses them back, so their wording can change
// without affecting the parse functions.
std::string_view FallbackInitErrorMessage(FallbackInitError error) { return FindNamed(InitErrors, error).message; }
std::string_view FallbackLoadErrorMessage(FallbackLoadError error) { return FindNamed(LoadErrors, error).message; }
std::string_view FallbackShowErrorMessage(FallbackShowError error) { return FindNamed(ShowErrors, error).message; }

}  // namespace hw
