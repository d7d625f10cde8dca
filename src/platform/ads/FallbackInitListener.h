#pragma once
#include <string>

#include "platform/ads/FallbackAdTypes.h"
#include "platform/ads/ListenerLifetime.h"

namespace hw {

// Hears how the fallback network's initialisation ended; called on the main thread.
class FallbackInitListener : public ListenerLifetime {
public:
    virtual ~FallbackInitListener() = default;
    // The network is ready.
    virtual void OnInitializationComplete() = 0;
    // The network could not start.
    virtual void OnInitializationFailed(FallbackInitError error, const std::string& message) = 0;
};

}  // namespace hw
