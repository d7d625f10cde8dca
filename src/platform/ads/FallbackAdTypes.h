#pragma once
#include <optional>
#include <string_view>

// The values the fallback ad network passes to its listeners. Their names are the network's
// own and appear as written in the game's log lines.

namespace hw {

// Why initialisation failed.
enum class FallbackInitError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };

// Why a placement failed to load.
enum class FallbackLoadError { InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout, Unknown };

// Why a placement failed to show.
enum class FallbackShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
    Unknown,
};

// How a shown placement ended.
enum class ShowCompletion { Skipped, Completed, Unknown };

// "UNKNOWN", "INTERNAL_ERROR", "INVALID_ARGUMENT", "AD_BLOCKER_DETECTED".
std::string_view FallbackInitErrorName(FallbackInitError error);
std::optional<FallbackInitError> ParseFallbackInitError(std::string_view name);

// "INITIALIZE_FAILED", "INTERNAL_ERROR", "INVALID_ARGUMENT", "NO_FILL", "TIMEOUT", "UNKNOWN".
std::string_view FallbackLoadErrorName(FallbackLoadError error);
std::optional<FallbackLoadError> ParseFallbackLoadError(std::string_view name);

// "NOT_INITIALIZED", "NOT_READY", "VIDEO_PLAYER_ERROR", "INVALID_ARGUMENT", "NO_CONNECTION",
// "ALREADY_SHOWING", "INTERNAL_ERROR", "UNKNOWN".
std::string_view FallbackShowErrorName(FallbackShowError error);
std::optional<FallbackShowError> ParseFallbackShowError(std::string_view name);

// "SKIPPED", "COMPLETED", "UNKNOWN".
std::string_view ShowCompletionName(ShowCompletion state);
std::optional<ShowCompletion> ParseShowCompletion(std::string_view name);

// The message the network sends with each error.
std::string_view FallbackInitErrorMessage(FallbackInitError error);
std::string_view FallbackLoadErrorMessage(FallbackLoadError error);
std::string_view FallbackShowErrorMessage(FallbackShowError error);

}  // namespace hw
