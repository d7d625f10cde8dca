#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/MainThreadExecutor.h"
#include "platform/ads/SimulatedFallbackAdNetwork.h"
#include "platform/ads/SimulatedMainAdNetwork.h"
#include "platform/core/Engine.h"

namespace hw {

// The two ad networks of a run and the queue that brings the main network's answers to the
// game's thread. Owned by the ad manager; ticks once a frame as an engine frame service.
//
// A full-screen ad covers the game: while either network reports one on screen, game time
// stands still (time scale 0) and it runs again when the ad has gone.
class AdServices final : public FrameService {
public:
    AdServices(Engine& engine, const AdNetworkSettings& behaviour);
    ~AdServices() override;
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    // The behaviour of both networks from the settings' "adNetworks" object; a broken or
    // missing object means the defaults, with one log line for a broken one.
    static AdNetworkSettings ReadBehaviour(const nlohmann::json& settings, Log& log);

    SimulatedMainAdNetwork& Main() { return *main; }
    SimulatedFallbackAdNetwork& Fallback() { return *fallback; }
    // Shared: main-network callbacks hold it to post their work.
    const std::shared_ptr<MainThreadExecutor>& Executor() const { return executor; }

    // Both networks wait for a script (Resolve, Finish) or answer by themselves.
    void SetScripted(bool scripted);

    // Ticks both networks by the frame's unscaled time; every main-network callback of the
    // frame has posted its work when this returns.
    void Tick() override;
    // What the game pays for the next rewarded video shown, on either network, for its card;
    // empty when it pays nothing.
    void DescribeNextReward(const std::string& description);
    // Stops or restarts game time to match whether a full-screen ad is on screen.
    void UpdatePause();
    bool IsShowingFullScreen() const;

private:
    Engine& engine;
    std::shared_ptr<MainThreadExecutor> executor;
    std::unique_ptr<SimulatedMainAdNetwork> main;
    std::unique_ptr<SimulatedFallbackAdNetwork> fallback;
    bool paused = false;
    float scaleBeforeAd = 1;
    std::uint64_t writesWhenPaused = 0;     // the scale's write count once the ad had set it to 0
    std::vector<BannerState> bannersShown;  // kept between frames: asked for every frame
};

}  // namespace hw
