/*
 * Simulates an ad network on a clock that Tick moves on. Requests are recorded at once, but their
 * answers go through one schedule, so listeners are called from Tick and not from inside the call
 * that asked. A successful load sets its placement's flag, and a show needs that flag and uses it
 * up. With scripted behaviour, loads wait for Resolve and an ad on screen waits for Finish or
 * Close. Nothing here takes a lock, so all calls belong on one thread.
 */
#include "platform/ads/SimulatedFallbackAdNetwork.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"

namespace hw {

SimulatedFallbackAdNetwork::SimulatedFallbackAdNetwork(FallbackAdBehaviour behaviour, Log* log)
    : behaviour(std::move(behaviour)), log(log) {}

void SimulatedFallbackAdNetwork::Initialize(const std::string& gameId, bool testMode, FallbackInitListener* listener) {
    initializations.push_back({gameId, testMode, listener != nullptr, now});
    std::optional<FallbackInitError> failure = behaviour.initError;
    // An empty game id wins over whatever error the behaviour sets.
    if (gameId.empty()) failure = FallbackInitError::InvalidArgument;
    // A repeated call leaves a ready network ready, while one that failed gets another try.
    if (initState != InitState::Ready) initState = InitState::Pending;

    Held<FallbackInitListener> held(listener);
    // The outcome is fixed now and delivered later; even when the state stays ready, this call's
    // listener still hears of its own failure.
    schedule.At(now + (behaviour.scripted ? 0 : behaviour.initLatency), [this, held, failure] {
        // A later failing call does not undo a network that is already up.
        if (initState != InitState::Ready) initState = failure ? InitState::Failed : InitState::Ready;
        auto* l = held.Get();
        if (!l) return;
        if (failure)
            l->OnInitializationFailed(*failure, std::string(FallbackInitErrorMessage(*failure)));
        else
            l->OnInitializationComplete();
    });
}

void SimulatedFallbackAdNetwork::SetMetaData(const std::string& category, const std::string& key,
                                             const std::string& value) {
    // Setting the same key again adds another entry and replaces none.
    metaData.push_back({category, key, value});
}

// Adds an unknown placement as not loaded, so callers can assign through the result. HasLoadedAd
// looks up without adding.
bool& SimulatedFallbackAdNetwork::LoadedFlag(const std::string& placementId) {
    for (auto& [id, flag] : loaded)
        if (id == placementId) return flag;
    return loaded.emplace_back(placementId, false).second;
}

bool SimulatedFallbackAdNetwork::HasLoadedAd(const std::string& placementId) const {
    for (const auto& [id, flag] : loaded)
        if (id == placementId) return flag;
    return false;
}

void SimulatedFallbackAdNetwork::Load(const std::string& placementId, FallbackLoadListener* listener) {
    loads.push_back({placementId, now});
    LoadedFlag(placementId);  // known from here on: its answer allocates nothing
    Held<FallbackLoadListener> held(listener);
    // A load asked for at 10 with a latency of 2 falls due at 12. A scripted one is due at once,
    // so an outcome queued beforehand reaches the listener at the next Tick.
    double due = now + (behaviour.scripted ? 0 : behaviour.For(placementId).latency);
    auto queued =
        std::find_if(scripted.begin(), scripted.end(), [&](const auto& entry) { return entry.first == placementId; });
    if (placementId.empty()) {
        if (log) log->Warn("fallback ad network: load without a placement id");
        Answer(due, placementId, held, FallbackLoadError::InvalidArgument);
    } else if (queued != scripted.end()) {
        // Copied out before the erase, which ends the entry; each queued outcome serves one load.
        auto failure = queued->second;
        scripted.erase(queued);
        Answer(due, placementId, held, failure);
    } else if (behaviour.scripted) {
        waiting.push_back({placementId, held});
    } else {
        Answer(due, placementId, held, behaviour.For(placementId).Outcome());
    }
}

void SimulatedFallbackAdNetwork::Answer(double due, std::string placementId, Held<FallbackLoadListener> listener,
                                        std::optional<FallbackLoadError> failure) {
    schedule.At(due, [this, placementId = std::move(placementId), listener, failure]() mutable {
        // Checked when the answer comes: an initialisation that failed meanwhile fails the load.
        if (!failure && !CanServe()) failure = FallbackLoadError::InitializeFailed;
        // Set before the listener is called, so it can show the ad straight from OnAdLoaded. A
        // failed load also clears the flag of an ad loaded earlier.
        LoadedFlag(placementId) = !failure;
        auto* l = listener.Get();
        if (!l) return;
        if (failure)
            l->OnAdFailedToLoad(placementId, *failure, std::string(FallbackLoadErrorMessage(*failure)));
        else
            l->OnAdLoaded(placementId);
    });
}

void SimulatedFallbackAdNetwork::Show(const std::string& placementId, FallbackShowListener* listener) {
    shows.push_back({placementId, now});
    // The game's word on the reward holds for this show only, whether or not it happens.
    std::optional<std::string> rewardText = std::exchange(nextRewardText, std::nullopt);
    Held<FallbackShowListener> held(listener);
    const FallbackPlacementBehaviour& placement = behaviour.For(placementId);
    // The order of these checks picks the error reported: with an ad on screen, a placement that
    // isn't loaded gets AlreadyShowing, not NotReady.
    if (placementId.empty()) return FailShow(placementId, held, FallbackShowError::InvalidArgument);
    if (!CanServe()) return FailShow(placementId, held, FallbackShowError::NotInitialized);
    if (showing) return FailShow(placementId, held, FallbackShowError::AlreadyShowing);
    if (!HasLoadedAd(placementId)) return FailShow(placementId, held, FallbackShowError::NotReady);
    // Returns before the loaded flag is cleared, so the ad stays available for another try.
    if (placement.showError) return FailShow(placementId, held, *placement.showError);

    LoadedFlag(placementId) = false;
    // Takes effect immediately, ahead of OnShowStart, so a second Show before the next Tick is
    // already refused.
    showing = Showing{placementId,
                      held,
                      now,
                      placement.showSeconds,
                      behaviour.scripted,
                      placement.ends,
                      rewardText ? *rewardText : placement.rewardText};
    schedule.At(now, [placementId, held] {
        if (auto* l = held.Get()) l->OnShowStart(placementId);
    });
}

void SimulatedFallbackAdNetwork::FailShow(const std::string& placementId, Held<FallbackShowListener> listener,
                                          FallbackShowError error) {
    schedule.At(now, [placementId, listener, error] {
        if (auto* l = listener.Get())
            l->OnShowFailure(placementId, error, std::string(FallbackShowErrorMessage(error)));
    });
}

void SimulatedFallbackAdNetwork::EndShow(ShowCompletion state) {
    // Callers make sure an ad is showing. It is cleared before OnShowComplete runs, which lets the
    // listener start another show from there.
    Showing ended = std::move(*showing);
    showing.reset();
    schedule.At(now, [placementId = std::move(ended.placementId), listener = ended.listener, state] {
        if (auto* l = listener.Get()) l->OnShowComplete(placementId, state);
    });
}

void SimulatedFallbackAdNetwork::Tick(double unscaledSeconds) {
    // A negative step counts as zero, so the clock never runs backwards.
    now += std::max(0.0, unscaledSeconds);
    // Done before the bound is taken, so the completion goes out in this same Tick. An ad of 5
    // seconds started at 10 ends at the first Tick that reaches 15.
    if (showing && !showing->waitsForFinish && AdSchedule::Reached(showing->started + showing->seconds, now))
        EndShow(showing->ends);
    // What a listener asks for while we call it is answered at a later Tick.
    for (auto bound = schedule.Bound(); auto task = schedule.TakeDue(now, bound);) task();
}

std::optional<AdCard> SimulatedFallbackAdNetwork::ShowingCard() const {
    if (!showing) return std::nullopt;
    // Time left: 3 seconds at 12 for that ad, and zero rather than a negative number when a
    // scripted show runs past its length.
    return AdCard{"Velto", showing->placementId, showing->placementId,
                  std::max(0.0, showing->started + showing->seconds - now), showing->rewardText};
}

void SimulatedFallbackAdNetwork::Close() {
    if (!showing) return;
    // The show's length counts in scripted mode too, although the ad does not end by itself there.
    bool countdownOver = AdSchedule::Reached(showing->started + showing->seconds, now);
    EndShow(countdownOver ? ShowCompletion::Completed : ShowCompletion::Skipped);
}

void SimulatedFallbackAdNetwork::Resolve(const std::string& placementId, std::optional<FallbackLoadError> failure) {
    auto it = std::find_if(waiting.begin(), waiting.end(),
                           [&](const WaitingLoad& w) { return w.placementId == placementId; });
    if (it == waiting.end()) {
        // Kept for the next load of this placement, scripted or not. An empty failure means
        // success.
        scripted.emplace_back(placementId, failure);
        return;
    }
    // Must come before the erase, which invalidates the iterator the listener is read from.
    Answer(now, placementId, it->listener, failure);
    waiting.erase(it);
}

bool SimulatedFallbackAdNetwork::Finish(ShowCompletion state) {
    if (!showing) return false;
    EndShow(state);
    return true;
}

bool SimulatedFallbackAdNetwork::Click() {
    if (!showing) return false;
    // The ad stays on screen. The id and listener are copied, so the click still arrives if the
    // show ends first.
    schedule.At(now, [placementId = showing->placementId, listener = showing->listener] {
        if (auto* l = listener.Get()) l->OnShowClick(placementId);
    });
    return true;
}

std::size_t SimulatedFallbackAdNetwork::WaitingLoads(const std::string& placementId) const {
    // Loads that are only sitting out their latency are not counted.
    return std::count_if(waiting.begin(), waiting.end(),
                         [&](const WaitingLoad& w) { return w.placementId == placementId; });
}

}  // namespace hw
