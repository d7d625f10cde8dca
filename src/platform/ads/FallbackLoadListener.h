#pragma once
#include <string>

#include "platform/ads/FallbackAdTypes.h"
#include "platform/ads/ListenerLifetime.h"

namespace hw {

// Hears how a placement load ended; called on the main thread.
class FallbackLoadListener : public ListenerLifetime {
public:
    virtual ~FallbackLoadListener() = default;
    // The placement has an ad ready to show.
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    // The placement could not load.
    virtual void OnAdFailedToLoad(const std::string& placementId, FallbackLoadError error,
                                  const std::string& message) = 0;
};

}  // namespace hw
