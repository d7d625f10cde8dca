/*
 * Plays the main ad network in memory. Loads, shows and clicks never call the game back directly:
 * each queues a delivery with a due time in the schedule. Advance moves the clock and ends a show
 * whose time is up, then NextDue hands out what is due, one delivery at a time. The state is
 * shared under one mutex, and helpers such as StartLoad, Answer, FailShow, EndShow and PaidFor
 * expect their caller to hold it. In scripted mode loads wait for Resolve and shows for Finish.
 */
#include "platform/ads/MainAdSimulation.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/ads/SimulatedBannerView.h"
#include "platform/ads/SimulatedFullScreenAd.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

// Fires one event of an ad unless the ad was released meanwhile, perhaps by an earlier
// handler of the same delivery; false when it was.
template <typename Ad, typename Event, typename... Args>
bool FireIfHeld(const Ad& ad, const Event& event, const Args&... args) {
    if (ad.IsDestroyed()) return false;
    event.Fire(args...);
    return true;
}

// Stream formatting drops trailing zeros, so the default reward reads "10 coins".
std::string RewardText(const Reward& reward) {
    std::ostringstream text;
    text << reward.amount << ' ' << reward.type;
    return text.str();
}

}  // namespace

// The log may be null; each use tests it first.
MainAdSimulation::MainAdSimulation(MainAdBehaviour behaviour, Log* log) : behaviour(std::move(behaviour)), log(log) {}

void MainAdSimulation::SetPauseOnBackground(bool pause) {
    std::lock_guard lock(mutex);
    pauseOnBackground = pause;
}

void MainAdSimulation::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(mutex);
    // Earlier configurations stay in the list for RequestConfigurations; StartLoad applies just
    // the last one.
    configurations.push_back(configuration);
}

void MainAdSimulation::Initialize(MainAdNetwork::InitCallback onComplete) {
    std::lock_guard lock(mutex);
    ++initializeCalls;
    if (!behaviour.initCompletes) {
        if (log) log->Info("main ad network: initialisation will not complete (as set)");
        return;
    }
    // Even with no delay the callback goes through the schedule, so it never runs inside
    // Initialize or under the mutex.
    schedule.At(now + (behaviour.scripted ? 0 : behaviour.initLatency), [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(InitializationStatus{true, "simulated network ready"});
    });
}

std::shared_ptr<SimulatedBannerView> MainAdSimulation::CreateBanner(const std::string& unitId, AdSize size,
                                                                    AdPosition position) {
    std::lock_guard lock(mutex);
    // The simulation has to be owned by a shared_ptr, since weak_from_this is otherwise empty and
    // the banner would have no way back to it.
    auto banner = std::make_shared<SimulatedBannerView>(weak_from_this(), NextAdId(), unitId, size, position);
    // Banners are listed weakly, so the list does not keep them alive; pruning here stops dead
    // entries from piling up.
    std::erase_if(banners, [](const auto& b) { return b.expired(); });
    banners.push_back(banner);
    return banner;
}

std::shared_ptr<SimulatedFullScreenAd> MainAdSimulation::CreateFullScreen(AdFormat format, const std::string& unitId) {
    std::lock_guard lock(mutex);
    return std::make_shared<SimulatedFullScreenAd>(weak_from_this(), NextAdId(), format, unitId);
}

void MainAdSimulation::LoadBanner(const std::shared_ptr<SimulatedBannerView>& banner, const AdRequest& request) {
    std::lock_guard lock(mutex);
    if (banner->IsDestroyed()) {
        if (log) log->Warn("main ad network: load of a released banner ignored");
        return;
    }
    // Held weakly: a banner the game has let go of hears nothing more.
    std::weak_ptr<SimulatedBannerView> weak = banner;
    // Fixed when the load is asked for, so a later SetBehaviour does not change what this banner
    // pays.
    std::optional<AdValue> paid = PaidFor(AdFormat::Banner);
    StartLoad(AdFormat::Banner, banner->Id(), banner->UnitId(), std::nullopt, request,
              [weak, paid](const LoadOutcome& outcome) {
                  auto b = weak.lock();
                  if (!b || b->IsDestroyed()) return;
                  if (!outcome.Fills()) {
                      FireIfHeld(*b, b->FailedToLoad, MakeAdError(*outcome.error));
                      return;
                  }
                  b->MarkLoaded();
                  // The chain stops at the first event that finds the banner released, so a Loaded
                  // handler that destroys it also cancels Impression and Paid.
                  if (FireIfHeld(*b, b->Loaded) && FireIfHeld(*b, b->Impression) && paid)
                      FireIfHeld(*b, b->Paid, *paid);
              });
}

void MainAdSimulation::LoadFullScreen(const std::shared_ptr<SimulatedFullScreenAd>& ad, const AdRequest& request) {
    std::lock_guard lock(mutex);
    if (ad->IsDestroyed()) {
        if (log) log->Warn("main ad network: load of a released ad ignored");
        return;
    }
    std::weak_ptr<SimulatedFullScreenAd> weak = ad;
    StartLoad(ad->Format(), ad->Id(), ad->UnitId(), std::nullopt, request, [weak](const LoadOutcome& outcome) {
        auto a = weak.lock();
        if (!a || a->IsDestroyed()) return;
        if (outcome.Fills()) {
            // Marked before Loaded fires, so a handler that shows the ad at once finds it loaded.
            a->MarkLoaded();
            FireIfHeld(*a, a->Loaded);
        } else {
            FireIfHeld(*a, a->FailedToLoad, MakeAdError(*outcome.error));
        }
    });
}

void MainAdSimulation::LoadWithCallback(AdFormat format, const std::string& unitId,
                                        std::optional<ScreenOrientation> orientation, const AdRequest& request,
                                        MainAdNetwork::AdLoadCallback onLoaded) {
    std::lock_guard lock(mutex);
    // Nobody else holds this ad until the callback hands it over.
    auto ad = std::make_shared<SimulatedFullScreenAd>(weak_from_this(), NextAdId(), format, unitId);
    // The closure holds the ad strongly, unlike the weak captures of the other loads, because it
    // is the sole owner. If the load fails or there is no callback, the ad goes away with the
    // closure.
    StartLoad(format, ad->Id(), unitId, orientation, request,
              [ad, onLoaded = std::move(onLoaded)](const LoadOutcome& outcome) {
                  if (!onLoaded) return;
                  if (outcome.Fills()) {
                      ad->MarkLoaded();
                      onLoaded(ad, std::nullopt);
                  } else {
                      onLoaded(nullptr, MakeAdError(*outcome.error));
                  }
              });
}

// Records the request, then picks its outcome in a fixed order: a missing unit fails, next comes
// an outcome stored by Resolve, then scripted waiting, and last the format's own behaviour. With a
// latency of 0.5, a load asked for at 2.0 is answered at 2.5.
void MainAdSimulation::StartLoad(AdFormat format, std::uint64_t adId, const std::string& unitId,
                                 std::optional<ScreenOrientation> orientation, const AdRequest& request,
                                 std::function<void(const LoadOutcome&)> deliver) {
    // The configuration in force goes with the request, as the network would treat it.
    const ChildDirectedTag tag =
        configurations.empty() ? ChildDirectedTag::Unspecified : configurations.back().childDirected;
    requests.push_back({adId, format, unitId, request, orientation, now, tag});
    double due = now + (behaviour.scripted ? 0 : behaviour.For(format).latency);
    // Stored outcomes are used in the order given, in scripted mode or not. A request without a
    // unit does not use one up.
    auto& queued = scripted[static_cast<std::size_t>(format)];
    if (unitId.empty()) {
        // A request without a unit is the game's mistake; it fails whatever the script says.
        if (log) log->Warn("main ad network: " + std::string(AdFormatName(format)) + " requested without a unit id");
        Answer(due, std::move(deliver), LoadOutcome::Fail(AdErrorCode::InvalidRequest));
    } else if (!queued.empty()) {
        LoadOutcome outcome = queued.front();
        queued.pop_front();
        Answer(due, std::move(deliver), outcome);
    } else if (behaviour.scripted) {
        // The due time is not kept: Resolve answers at the time it is called.
        waiting.push_back({format, std::move(deliver)});
    } else {
        Answer(due, std::move(deliver), behaviour.For(format).Outcome());
    }
}

void MainAdSimulation::Answer(double due, std::function<void(const LoadOutcome&)> deliver, LoadOutcome outcome) {
    schedule.At(due, [deliver = std::move(deliver), outcome] { deliver(outcome); });
}

void MainAdSimulation::Show(const std::shared_ptr<SimulatedFullScreenAd>& ad, FullScreenAd::RewardCallback onReward) {
    std::lock_guard lock(mutex);
    // Recorded before any check, so attempts that fail are listed too.
    shows.push_back({ad->Id(), ad->Format(), ad->UnitId(), now});
    // The app's word on the reward holds for this show only, whether or not it happens.
    std::optional<std::string> rewardText = std::exchange(nextRewardText, std::nullopt);
    if (ad->IsDestroyed()) {
        if (log) log->Warn("main ad network: show of a released ad ignored");
        return;
    }
    const MainFormatBehaviour& format = behaviour.For(ad->Format());
    // Taking the loaded state comes first, so an ad refused by either check below has still used
    // up its load and must be loaded again.
    if (!ad->TakeLoaded()) return FailShow(ad, AdErrorCode::NotReady);
    if (showing) return FailShow(ad, AdErrorCode::AlreadyShowing);
    if (format.showError) return FailShow(ad, *format.showError);

    // The settings are copied, so SetBehaviour does not alter a show already running. The strong
    // reference keeps the ad alive even if the game drops its own.
    showing = Showing{ad,
                      now,
                      format.showSeconds,
                      behaviour.scripted,
                      format.ends,
                      Reward{format.rewardType, format.rewardAmount},
                      std::move(onReward),
                      std::move(rewardText)};
    std::optional<AdValue> paid = PaidFor(ad->Format());
    schedule.At(now, [ad, paid] {
        if (FireIfHeld(*ad, ad->Opened) && FireIfHeld(*ad, ad->Impression) && paid) FireIfHeld(*ad, ad->Paid, *paid);
    });
}

void MainAdSimulation::SetNextRewardText(std::string text) {
    std::lock_guard lock(mutex);
    nextRewardText = std::move(text);
}

// The failure is queued weakly: an ad dropped before delivery does not hear of it.
void MainAdSimulation::FailShow(const std::shared_ptr<SimulatedFullScreenAd>& ad, AdErrorCode code) {
    std::weak_ptr<SimulatedFullScreenAd> weak = ad;
    schedule.At(now, [weak, code] {
        if (auto a = weak.lock()) FireIfHeld(*a, a->FailedToShow, MakeAdError(code));
    });
}

// Needs a show in progress; the callers check. The slot is emptied before Closed is delivered, so
// a Closed handler can show another ad without being told one is already up.
void MainAdSimulation::EndShow(AdShowEnd end) {
    Showing ended = std::move(*showing);
    showing.reset();
    // Worked out before the ad is moved into the closure below, which leaves ended.ad null.
    bool rewarded = end == AdShowEnd::Completed && IsRewardedFormat(ended.ad->Format());
    schedule.At(now, [ad = std::move(ended.ad), rewarded, reward = std::move(ended.reward),
                      onReward = std::move(ended.onReward)] {
        if (rewarded) {
            // The order is EarnedReward, the show's own callback, then Closed. Releasing the ad in
            // one of them cancels the ones after it.
            if (!FireIfHeld(*ad, ad->EarnedReward, reward)) return;
            if (onReward && !ad->IsDestroyed()) onReward(reward);
        }
        FireIfHeld(*ad, ad->Closed);
    });
}

void MainAdSimulation::OpenAdInspector(MainAdNetwork::InspectorCallback onClosed) {
    std::lock_guard lock(mutex);
    ++inspectorOpens;
    std::optional<AdError> error;
    if (behaviour.inspectorError) error = MakeAdError(*behaviour.inspectorError);
    // An inspector that fails to open, or a scripted one, answers without delay; otherwise the
    // answer comes after inspectorSeconds.
    double delay = error || behaviour.scripted ? 0 : behaviour.inspectorSeconds;
    schedule.At(now + delay, [onClosed = std::move(onClosed), error] {
        if (onClosed) onClosed(error);
    });
}

bool MainAdSimulation::IsShowingFullScreen() const {
    std::lock_guard lock(mutex);
    return showing.has_value();
}

std::optional<AdCard> MainAdSimulation::ShowingCard() const {
    std::lock_guard lock(mutex);
    if (!showing) return std::nullopt;
    AdCard card;
    card.network = "Korva";
    card.kind = AdFormatName(showing->ad->Format());
    card.unitId = showing->ad->UnitId();
    // A show of 5 seconds started at 10 has 3 left at 12. A scripted show can outlast its
    // countdown, and then this stays at 0.
    card.secondsRemaining = std::max(0.0, showing->started + showing->seconds - now);
    if (IsRewardedFormat(showing->ad->Format()))
        card.rewardText = showing->rewardText ? *showing->rewardText : RewardText(showing->reward);
    return card;
}

void MainAdSimulation::Close() {
    std::lock_guard lock(mutex);
    if (!showing) return;
    // The clock decides here, not the format's configured ending: a 5 second show started at 10 is
    // skipped if closed at 12 and completed at 15.
    bool countdownOver = AdSchedule::Reached(showing->started + showing->seconds, now);
    EndShow(countdownOver ? AdShowEnd::Completed : AdShowEnd::Skipped);
}

std::uint64_t MainAdSimulation::Advance(double seconds) {
    std::lock_guard lock(mutex);
    // Negative steps count as zero, so the clock does not run backwards.
    now += std::max(0.0, seconds);
    // Done before the bound is read, so the ending is already queued by then.
    if (showing && !showing->waitsForFinish && AdSchedule::Reached(showing->started + showing->seconds, now))
        EndShow(showing->ends);
    return schedule.Bound();
}

MainAdSimulation::Delivery MainAdSimulation::NextDue(std::uint64_t bound) {
    std::lock_guard lock(mutex);
    return schedule.TakeDue(now, bound);
}

std::optional<AdValue> MainAdSimulation::PaidFor(AdFormat format) const {
    std::int64_t value = behaviour.For(format).paidValue;
    // The value is in micros: 2500 stands for 0.0025 of the currency unit.
    if (value <= 0) return std::nullopt;
    return AdValue{behaviour.currency, value};
}

void MainAdSimulation::SetBehaviour(const MainAdBehaviour& newBehaviour) {
    std::lock_guard lock(mutex);
    // Answers already queued keep their outcome and time, and loads already waiting still need
    // Resolve even if scripted mode is now off.
    behaviour = newBehaviour;
}

MainAdBehaviour MainAdSimulation::Behaviour() const {
    std::lock_guard lock(mutex);
    return behaviour;
}

void MainAdSimulation::Resolve(AdFormat format, LoadOutcome outcome) {
    std::lock_guard lock(mutex);
    // Loads wait in the order they were asked for, so this finds the oldest of the format. With
    // none waiting, the outcome is stored for the next load.
    auto it =
        std::find_if(waiting.begin(), waiting.end(), [format](const WaitingLoad& w) { return w.format == format; });
    if (it == waiting.end()) {
        scripted[static_cast<std::size_t>(format)].push_back(outcome);
        return;
    }
    // Has to come before the erase, which destroys the entry that holds the delivery.
    Answer(now, std::move(it->deliver), outcome);
    waiting.erase(it);
}

bool MainAdSimulation::Finish(AdShowEnd end) {
    std::lock_guard lock(mutex);
    if (!showing) return false;
    // Works on a timed show as well, ending it early with the given result.
    EndShow(end);
    return true;
}

bool MainAdSimulation::Click() {
    std::lock_guard lock(mutex);
    if (!showing) return false;
    // Copies the ad's pointer, as the show goes on and still needs its own.
    schedule.At(now, [ad = showing->ad] { FireIfHeld(*ad, ad->Clicked); });
    return true;
}

bool MainAdSimulation::ClickBanner(std::uint64_t bannerId) {
    std::lock_guard lock(mutex);
    for (const auto& weak : banners) {
        auto banner = weak.lock();
        // A hidden or unloaded banner cannot be clicked. Visibility is not tested again at
        // delivery, so hiding it after this point does not cancel the click.
        if (!banner || banner->Id() != bannerId || !banner->IsOnScreen()) continue;
        schedule.At(now, [weak] {
            // The player taps, its page opens, and they come back.
            if (auto b = weak.lock(); b && FireIfHeld(*b, b->Clicked) && FireIfHeld(*b, b->Opened))
                FireIfHeld(*b, b->Closed);
        });
        return true;
    }
    return false;
}

std::size_t MainAdSimulation::WaitingLoads(AdFormat format) const {
    std::lock_guard lock(mutex);
    // Counts just the loads held for Resolve, not those already given an outcome and a due time.
    return std::count_if(waiting.begin(), waiting.end(), [format](const WaitingLoad& w) { return w.format == format; });
}

std::vector<RecordedAdRequest> MainAdSimulation::Requests() const {
    std::lock_guard lock(mutex);
    // Returned as a copy made under the lock, so the caller can read it while new loads are
    // recorded.
    return requests;
}

std::vector<RecordedAdShow> MainAdSimulation::Shows() const {
    std::lock_guard lock(mutex);
    return shows;
}

std::vector<RequestConfiguration> MainAdSimulation::RequestConfigurations() const {
    std::lock_guard lock(mutex);
    return configurations;
}

std::optional<bool> MainAdSimulation::PauseOnBackground() const {
    std::lock_guard lock(mutex);
    return pauseOnBackground;
}

int MainAdSimulation::InitializeCalls() const {
    std::lock_guard lock(mutex);
    return initializeCalls;
}

int MainAdSimulation::InspectorOpens() const {
    std::lock_guard lock(mutex);
    return inspectorOpens;
}

std::vector<BannerState> MainAdSimulation::BannersOnScreen() const {
    std::vector<BannerState> out;
    BannersOnScreen(out);
    return out;
}

// Fills a list the caller can reuse between calls, overwriting its entries and adding new ones
// only when they run out.
void MainAdSimulation::BannersOnScreen(std::vector<BannerState>& out) const {
    std::lock_guard lock(mutex);
    size_t n = 0;
    for (const auto& weak : banners) {
        auto b = weak.lock();
        if (!b || !b->IsOnScreen()) continue;
        if (n == out.size()) out.emplace_back();
        BannerState& s = out[n++];  // assigned in place: the unit id keeps its buffer
        s.id = b->Id();
        s.unitId = b->UnitId();
        s.size = b->Size();
        s.position = b->Position();
    }
    // Cuts off leftovers: a list of three reused for one visible banner ends with one entry.
    out.resize(n);
}

}  // namespace hw
