#pragma once
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/SimulatedMainAdNetwork.h"

namespace hw::test {

// Collects what ad events report, from whichever thread they arrive on.
class EventRecorder {
public:
    void Add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
        threads.insert(std::this_thread::get_id());
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::set<std::thread::id> Threads() const {
        std::lock_guard lock(mutex);
        return threads;
    }
    void Clear() {
        std::lock_guard lock(mutex);
        lines.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::set<std::thread::id> threads;
};

// Subscribes to every event of an ad; lines read "name:event" or "name:event:detail".
inline void Watch(FullScreenAd& ad, EventRecorder& rec, const std::string& name) {
    ad.Loaded.Add([&rec, name] { rec.Add(name + ":loaded"); });
    ad.FailedToLoad.Add(
        [&rec, name](const AdError& e) { rec.Add(name + ":failedToLoad:" + std::to_string(e.Code())); });
    ad.Opened.Add([&rec, name] { rec.Add(name + ":opened"); });
    ad.FailedToShow.Add(
        [&rec, name](const AdError& e) { rec.Add(name + ":failedToShow:" + std::to_string(e.Code())); });
    ad.Impression.Add([&rec, name] { rec.Add(name + ":impression"); });
    ad.Clicked.Add([&rec, name] { rec.Add(name + ":clicked"); });
    ad.Paid.Add(
        [&rec, name](const AdValue& v) { rec.Add(name + ":paid:" + v.currencyCode + ":" + std::to_string(v.value)); });
    ad.EarnedReward.Add([&rec, name](const Reward& r) {
        rec.Add(name + ":reward:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
    });
    ad.Closed.Add([&rec, name] { rec.Add(name + ":closed"); });
}

inline void Watch(BannerView& banner, EventRecorder& rec, const std::string& name) {
    banner.Loaded.Add([&rec, name] { rec.Add(name + ":loaded"); });
    banner.FailedToLoad.Add(
        [&rec, name](const AdError& e) { rec.Add(name + ":failedToLoad:" + std::to_string(e.Code())); });
    banner.Opened.Add([&rec, name] { rec.Add(name + ":opened"); });
    banner.Closed.Add([&rec, name] { rec.Add(name + ":closed"); });
    banner.Impression.Add([&rec, name] { rec.Add(name + ":impression"); });
    banner.Clicked.Add([&rec, name] { rec.Add(name + ":clicked"); });
    banner.Paid.Add(
        [&rec, name](const AdValue& v) { rec.Add(name + ":paid:" + v.currencyCode + ":" + std::to_string(v.value)); });
}

// A main network stepped in whole frames of the headless game's fixed 1/60 s.
class MainNetworkHarness {
public:
    explicit MainNetworkHarness(MainAdBehaviour behaviour = {}) : network(std::move(behaviour)) {}

    // Runs frames; after each, every callback that fell due has run, as in a headless run.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            network.Tick(1.0 / 60.0);
            network.WaitIdle();
        }
    }

    // Loads one ad of any format the way the game would; the ad (once there) is kept in
    // `ad` or `banner`, and its answer is written to `rec` as "ad:loaded" or
    // "ad:failedToLoad:<code>".
    void LoadAny(AdFormat format, const std::string& unitId = "unit-1", AdRequest request = {}) {
        switch (format) {
            case AdFormat::Banner:
                banner = network.CreateBanner(unitId, AdSize::Smart(), AdPosition::Bottom);
                Watch(*banner, rec, "ad");
                banner->Load(request);
                return;
            case AdFormat::Interstitial:
            case AdFormat::Rewarded:
                ad = format == AdFormat::Interstitial ? network.CreateInterstitial(unitId)
                                                      : network.CreateRewarded(unitId);
                Watch(*ad, rec, "ad");
                ad->Load(request);
                return;
            case AdFormat::AppOpen:
            case AdFormat::RewardedInterstitial: {
                auto onLoaded = [this](std::shared_ptr<FullScreenAd> loaded, std::optional<AdError> error) {
                    if (error) {
                        rec.Add("ad:failedToLoad:" + std::to_string(error->Code()));
                        return;
                    }
                    Watch(*loaded, rec, "ad");
                    std::lock_guard lock(handed);
                    ad = std::move(loaded);
                    rec.Add("ad:loaded");
                };
                if (format == AdFormat::AppOpen)
                    network.LoadAppOpen(unitId, ScreenOrientation::LandscapeLeft, request, onLoaded);
                else
                    network.LoadRewardedInterstitial(unitId, request, onLoaded);
                return;
            }
        }
    }

    // The full-screen ad handed over by the last LoadAny.
    std::shared_ptr<FullScreenAd> Ad() {
        std::lock_guard lock(handed);
        return ad;
    }

    EventRecorder rec;  // before the network: its callbacks write here until it is gone
    std::mutex handed;
    std::shared_ptr<FullScreenAd> ad;
    std::shared_ptr<BannerView> banner;
    SimulatedMainAdNetwork network;
};

}  // namespace hw::test
