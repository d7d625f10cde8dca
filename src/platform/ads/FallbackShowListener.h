#pragma once
#include <string>

#include "platform/ads/FallbackAdTypes.h"
#include "platform/ads/ListenerLifetime.h"

namespace hw {

// Hears what became of a placement show; called on the main thread.
class FallbackShowListener : public ListenerLifetime {
public:
    virtual ~FallbackShowListener() = default;
    // The show did not happen.
    virtual void OnShowFailure(const std::string& placementId, FallbackShowError error, const std::string& message) = 0;
    // The ad went on screen.
    virtual void OnShowStart(const std::string& placementId) = 0;
    // The player tapped the ad.
    virtual void OnShowClick(const std::string& placementId) = 0;
    // The ad left the screen, watched to the end or skipped.
    virtual void OnShowComplete(const std::string& placementId, ShowCompletion state) = 0;
};

}  // namespace hw
