#pragma once
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/ads/FallbackInitListener.h"
#include "platform/ads/FallbackLoadListener.h"
#include "platform/ads/FallbackShowListener.h"

namespace hw {

// The fallback ad network ("Velto"): full-screen placements by identifier. Listeners are
// called on the main thread from Tick, never from inside the call that asked; a listener
// destroyed before its answer hears nothing. Call everything from the main thread.
class FallbackAdNetwork {
public:
    virtual ~FallbackAdNetwork() = default;

    // Starts the network for a game; the listener, if any, hears how it went.
    virtual void Initialize(const std::string& gameId, bool testMode, FallbackInitListener* listener) = 0;
    // Sends one piece of consent metadata, e.g. "gdpr" / "consent" = "true".
    virtual void SetMetaData(const std::string& category, const std::string& key, const std::string& value) = 0;
    // Loads a placement; the listener hears loaded or failed.
    virtual void Load(const std::string& placementId, FallbackLoadListener* listener) = 0;
    // Shows a placement; the listener hears start, click, complete or failure.
    virtual void Show(const std::string& placementId, FallbackShowListener* listener) = 0;
    // True once initialisation has completed.
    virtual bool IsInitialized() const = 0;

    // Advances the network by one frame of unscaled time; listeners hear what fell due.
    virtual void Tick(double unscaledSeconds) = 0;
    // True while a placement covers the game (the game pauses meanwhile).
    virtual bool IsShowingFullScreen() const = 0;
    // What the test card draws while a placement covers the game.
    virtual std::optional<AdCard> ShowingCard() const = 0;
    // The player closed the ad: completed when its countdown had run out, else skipped.
    virtual void Close() = 0;
};

}  // namespace hw
