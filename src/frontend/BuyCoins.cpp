/*
 * Sells coin packs for watched videos. OnClickInApp stores the picked pack, WatchVideo asks the ad
 * manager for a rewarded ad, and RewardVideo credits whichever pack is stored when it runs. The
 * counts live in the prefs under one key per pack, and ShowCount derives the labels from them. The
 * three lists run in parallel, and PackCount bounds the pack numbers accepted.
 */
#include "frontend/BuyCoins.h"

#include <algorithm>

#include "facts/SaveKeys.h"
#include "frontend/CoinBalance.h"
#include "frontend/GameAds.h"
#include "frontend/StoreManager.h"
#include "platform/core/CheckedMath.h"
#include "platform/core/Engine.h"
#include "platform/core/FindInterface.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "widgets/GenericPopup.h"

namespace hw {

namespace {
std::string CountKey(int pack) { return SaveKeys::AdCount + std::to_string(pack); }
}  // namespace

void BuyCoins::Awake() {
    instance = this;
    // Bad scene data is only reported here; the panel goes on working with the packs that
    // PackCount allows.
    for (const std::string& problem : CheckSceneData()) faults.Warn(*this, problem);
}

std::vector<std::string> BuyCoins::CheckSceneData() const {
    std::vector<std::string> problems;
    if (videoPrice.size() != reward.size() || videoPrice.size() != countDisplayer.size())
        problems.push_back("videoPrice, reward and countDisplayer differ in length (" +
                           std::to_string(videoPrice.size()) + ", " + std::to_string(reward.size()) + ", " +
                           std::to_string(countDisplayer.size()) + "); only the first " + std::to_string(PackCount()) +
                           " pack(s) are sold");
    for (size_t i = 0; i < videoPrice.size(); ++i)
        if (videoPrice[i] < 1)
            problems.push_back("pack " + std::to_string(i) + " costs " + std::to_string(videoPrice[i]) +
                               " videos; a pack needs at least 1");
    for (size_t i = 0; i < reward.size(); ++i)
        if (reward[i] < 0)
            problems.push_back("pack " + std::to_string(i) + " pays " + std::to_string(reward[i]) + " coins");
    return problems;
}

int BuyCoins::PackCount() const {
    // The shortest list decides, so an index below the result fits all three: lengths 4, 4 and 3
    // give 3.
    return static_cast<int>(std::min({videoPrice.size(), reward.size(), countDisplayer.size()}));
}

void BuyCoins::Start() {
    currentClicked = 0;
    for (int i = 0; i < PackCount(); ++i) ShowCount(i);
}

// The caller must pass an index below PackCount, as nothing is checked here. A price of 5 with 2
// videos saved shows 3.
void BuyCoins::ShowCount(int pack) {
    if (Text* label = countDisplayer[static_cast<size_t>(pack)].Get())
        label->text = std::to_string(
            SaturatingSub(videoPrice[static_cast<size_t>(pack)], engine().prefs.GetInt(CountKey(pack), 0)));
}

void BuyCoins::OnClickInApp(int index) {
    if (index < 0 || index >= PackCount()) {
        faults.Warn(*this, "no coin pack " + std::to_string(index) + " (" + std::to_string(PackCount()) + " packs)");
        return;
    }
    if (SceneObject* panel = confirmationPanel.Get()) panel->SetActive(true);
    currentClicked = index;
}

void BuyCoins::WatchVideo() {
    if (GameAds* ads = FindInterface<GameAds>(engine()))
        ads->ShowRewardedAd("inApp", 0);
    else
        engine().log.Info("coin pack: no ad manager, no video");
}

void BuyCoins::RewardVideo() {
    Engine& e = engine();
    int p = currentClicked;
    // Checked again although OnClickInApp did so, because `currentClicked` is a public, reflected
    // field that can be set without it.
    if (p < 0 || p >= PackCount()) {
        faults.Warn(*this, "video reward for pack " + std::to_string(p) + ", which does not exist");
        return;
    }
    const std::string key = CountKey(p);
    // A negative saved count starts from 0, and the saturating add keeps a huge one from
    // overflowing.
    int n = SaturatingAdd(std::max(0, e.prefs.GetInt(key, 0)), 1);
    e.prefs.SetInt(key, n);
    // At a price of 3, the first two videos only save 1 and 2, and the third pays. Comparing with
    // >= still pays when the saved count is already past the price; the surplus is dropped.
    if (n >= videoPrice[static_cast<size_t>(p)]) {
        e.prefs.SetInt(key, 0);
        // The 100 is the balance assumed when no usable one is saved, so a reward of 50 then
        // leaves 150.
        CoinBalance::Add(e, 100, reward[static_cast<size_t>(p)]);
        if (StoreManager* store = StoreManager::instance.Get()) store->UpdateCash();
        if (GenericPopup* popup = GenericPopup::instance.Get())
            popup->ShowPopup("complete", "CONGRATULATIONS", "Pack Purchased Successfully", false);
        else
            e.log.Info("coin pack paid; no popup to tell the player");
    }
    // Runs after the reset, so a pack just paid shows its full price again.
    ShowCount(p);
}

void BuyCoins::Reflect(TypeRegistry& types) {
    types.Component<BuyCoins>("BuyCoins")
        .Instance([] { return instance.Get(); })
        .Field("videoPrice", &BuyCoins::videoPrice)
        .Field("reward", &BuyCoins::reward)
        .Field("confirmationPanel", &BuyCoins::confirmationPanel)
        .Field("countDisplayer", &BuyCoins::countDisplayer)
        .Field("currentClicked", &BuyCoins::currentClicked)
        .Op("OnClickInApp", &BuyCoins::OnClickInApp)
        .Op("WatchVideo", &BuyCoins::WatchVideo)
        .Op("RewardVideo", &BuyCoins::RewardVideo);
}

}  // namespace hw
