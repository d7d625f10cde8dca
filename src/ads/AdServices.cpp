#include "ads/AdServices.h"

#include <nlohmann/json.hpp>

#include "platform/ads/BannerStrip.h"

namespace hw {

AdServices::AdServices(Engine& engine, const AdNetworkSettings& behaviour)
    : engine(engine),
      executor(std::make_shared<MainThreadExecutor>(&engine.log)),
      main(std::make_unique<SimulatedMainAdNetwork>(behaviour.main, &engine.log)),
      fallback(std::make_unique<SimulatedFallbackAdNetwork>(behaviour.fallback, &engine.log)) {}

AdServices::~AdServices() {
    // The main network's thread stops first: nothing of ours may be called back after this.
    main.reset();
    engine.uiSafeArea = {};
}

AdNetworkSettings AdServices::ReadBehaviour(const nlohmann::json& settings, Log& log) {
    AdNetworkSettings out;
    if (!settings.is_object() || !settings.contains("adNetworks")) return out;
    std::string problem = AdNetworkSettings::FromJson(settings["adNetworks"], out);
    if (!problem.empty()) log.Error("ad networks: " + problem + "; every ad fills as by default");
    return out;
}

void AdServices::SetScripted(bool scripted) {
    MainAdBehaviour m = main->Simulation().Behaviour();
    m.scripted = scripted;
    main->Simulation().SetBehaviour(m);
    FallbackAdBehaviour f = fallback->Behaviour();
    f.scripted = scripted;
    fallback->SetBehaviour(f);
}

void AdServices::Tick() {
    const double dt = engine.time.unscaledDeltaTime;
    main->Tick(dt);
    main->WaitIdle();
    fallback->Tick(dt);
    UpdatePause();
    // The UI lays out above (or below) the banners that are on screen now.
    main->Simulation().BannersOnScreen(bannersShown);
    engine.uiSafeArea = BannerSafeArea(bannersShown);
}

void AdServices::DescribeNextReward(const std::string& description) {
    main->Simulation().SetNextRewardText(description);
    fallback->SetNextRewardText(description);
}

bool AdServices::IsShowingFullScreen() const { return main->IsShowingFullScreen() || fallback->IsShowingFullScreen(); }

void AdServices::UpdatePause() {
    const bool covered = IsShowingFullScreen();
    if (covered && !paused) {
        paused = true;
        scaleBeforeAd = engine.time.timeScale;
        engine.time.timeScale = 0;
        writesWhenPaused = engine.time.timeScale.Writes();
    } else if (!covered && paused) {
        paused = false;
        // Whatever the game set while the ad was up wins: a reward's normal speed, or the quit
        // question's standstill (which sets 0 too, and must not be undone).
        if (engine.time.timeScale.Writes() == writesWhenPaused) engine.time.timeScale = scaleBeforeAd;
    }
}

}  // namespace hw
