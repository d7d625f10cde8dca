/*
 * Reads and writes the player's progress in the save and settles rewarded videos. The helpers work
 * straight on the PrefsStore they are handed and cache nothing, so a key that was never written
 * yields the default given at the read. Level locks and experience gates both give way to the
 * unlock-everything flag. RewardDescription words a video's payout beforehand and RewardedAd
 * grants it afterwards; both take the free-cash amount from FreeCashReward, so the promise and the
 * payment change together.
 */
#include "gameplay/Constants.h"

#include <algorithm>

#include "facts/SaveKeys.h"
#include "frontend/BuyCoins.h"
#include "frontend/CoinBalance.h"
#include "frontend/StoreManager.h"
#include "widgets/GenericPopup.h"

#include "platform/core/CheckedMath.h"
#include "platform/core/Engine.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

std::string Constants::Key(const char* prefix, int n) { return std::string(prefix) + std::to_string(n); }

int Constants::Coins(const PrefsStore& prefs) { return prefs.GetInt("Coins", defaultCoins); }

void Constants::SetCoins(PrefsStore& prefs, int value) { prefs.SetInt("Coins", value < 0 ? 0 : value); }

bool Constants::IsSound(const PrefsStore& prefs) { return prefs.GetInt(SaveKeys::Sound, 1) != 0; }

void Constants::SetIsSound(PrefsStore& prefs, bool on) { prefs.SetInt(SaveKeys::Sound, on ? 1 : 0); }

// The key's spelling is part of the save format: under a corrected name, a flag already stored
// would no longer be found.
bool Constants::isUnLockAll(const PrefsStore& prefs) { return prefs.GetInt("UnllockAll", 0) != 0; }

bool Constants::isLevelLocked(const PrefsStore& prefs, int levelNum) {
    if (isUnLockAll(prefs)) return false;
    // Level 0 is open without a key; any other level stays locked until its own key holds a
    // nonzero value. UnlockNextLevel(prefs, 6) writes "Level7", which opens level 7 here.
    return levelNum != 0 && prefs.GetInt(Key(levelPref, levelNum), 0) == 0;
}

bool Constants::UnlockNextLevel(PrefsStore& prefs, int levelNum) {
    std::string key = Key(levelPref, levelNum + 1);
    if (prefs.GetInt(key, 0) != 0) return false;
    prefs.SetInt(key, 1);
    return true;
}

int Constants::GetLevelStars(const PrefsStore& prefs, int levelNumber) {
    return prefs.GetInt(Key(levelStarPrefs, levelNumber), 0);
}

int Constants::setLevelStars(const PrefsStore& prefs, int levelNumber, int stars) {
    return prefs.GetInt(Key(levelStarPrefs, levelNumber), std::min(stars, totalStars));
}

int Constants::GetLevelStars(int levelNumber) const { return GetLevelStars(engine().prefs, levelNumber); }

int Constants::setLevelStars(int levelNumber, int stars) const {
    return setLevelStars(engine().prefs, levelNumber, stars);
}

bool Constants::isXpReached(const PrefsStore& prefs, int xplevel) {
    return isUnLockAll(prefs) || playerLevel(prefs) >= xplevel;
}

int Constants::playerXP(const PrefsStore& prefs) { return prefs.GetInt("playerXP", 10); }

void Constants::AddPlayerXP(PrefsStore& prefs, int value) {
    prefs.SetInt("playerXP", SaturatingAdd(prefs.GetInt("playerXP", 0), value));
}

// Finds the first threshold above the experience and returns the index before it. With 10 points,
// 110 at index 2 is the first one larger, so the level is 1; with 0 points it is 0. The thresholds
// have to stay in ascending order for this to work.
int Constants::playerLevel(const PrefsStore& prefs) {
    int x = playerXP(prefs);
    for (size_t j = 0; j < playerLevelExperience.size(); ++j)
        if (playerLevelExperience[j] > x) return static_cast<int>(j) - 1;
    // No threshold is larger from 5000000 points on, so the level stays at the last index, 11.
    return static_cast<int>(playerLevelExperience.size()) - 1;
}

// A number kept apart from the per-level keys: isLevelLocked does not look at it.
int Constants::UnlockedLevels(const PrefsStore& prefs) { return prefs.GetInt(SaveKeys::Unlocked, 1); }

void Constants::SetUnlockedLevels(PrefsStore& prefs, int value) { prefs.SetInt(SaveKeys::Unlocked, value); }

std::string Constants::RewardDescription(Engine& engine, const std::string& rewardType, int reward) {
    if (rewardType == "freecash") return std::to_string(FreeCashReward) + " coins";
    if (rewardType == "cash") return std::to_string(reward) + " cash";
    if (rewardType == "inApp") {
        BuyCoins* coins = BuyCoins::instance.Get();
        const int pack = coins ? coins->currentClicked : -1;
        // No pack clicked, or an index outside the pack list, gives an empty text; the check must
        // come before pack is used as an index below.
        if (!coins || pack < 0 || pack >= coins->PackCount()) return "";
        const int needed = coins->videoPrice[static_cast<size_t>(pack)];
        const int watched = std::max(0, engine.prefs.GetInt("AdCount" + std::to_string(pack), 0));
        // The video about to be watched is counted in: with 2 watched and 5 needed it reads "video
        // 3 of 5". The cap keeps the first number from passing the second.
        return "video " + std::to_string(std::min(SaturatingAdd(watched, 1), needed)) + " of " +
               std::to_string(needed) + " towards " + std::to_string(coins->reward[static_cast<size_t>(pack)]) +
               " coins";
    }
    // "level" and "truck" are counted when the video starts; the rest pay nothing.
    return "";
}

void Constants::RewardedAd(Engine& engine, const std::string& _rewardType, int) {
    if (_rewardType == "inApp") {
        if (BuyCoins* coins = BuyCoins::instance.Get()) coins->RewardVideo();
    } else if (_rewardType == "freecash") {
        CoinBalance::Add(engine, 100, FreeCashReward);
        // The coins went into the save directly, so an open store has to re-read the balance or
        // its labels would show the old one.
        if (StoreManager* store = StoreManager::instance.Get()) store->UpdateCash();
        if (GenericPopup* popup = GenericPopup::instance.Get())
            popup->ShowPopup("complete", "CONGRATULATIONS", "Free Cash Rewarded Successfully", false);
        else
            engine.log.Warn("free cash granted with no popup service to tell the player");
    } else if (_rewardType == "Continue" || _rewardType == "Cash") {
        engine.log.Info("Video Complete" + _rewardType);
    }
    // Runs for every reward type, unknown ones included, so the game does not stay stopped or
    // slowed after a video.
    engine.time.timeScale = 1;
}

void Constants::Reflect(TypeRegistry& types) {
    // Static fields outlive a scene, so a restart has to put them back to their starting values by
    // hand.
    types.OnRestart([] {
        ShowFleshEffect = true;
        selectedLevel = 0;
    });
    // Properties are read and written through an instance, while the helpers want a save; this
    // fetches the one of the component's engine.
    auto prefsOf = [](const Constants& c) -> PrefsStore& { return c.engine().prefs; };
    // Writing the playerXP property adds to the stored value: with 50 stored, writing 20 leaves
    // 70. The casts on the two star operations pick the member overloads over the static ones of
    // the same name.
    types.Component<Constants>("Constants")
        .Property<int>(
            "Coins", [prefsOf](const Constants& c) { return Coins(prefsOf(c)); },
            [prefsOf](Constants& c, const int& v) { SetCoins(prefsOf(c), v); })
        .Property<bool>(
            "IsSound", [prefsOf](const Constants& c) { return IsSound(prefsOf(c)); },
            [prefsOf](Constants& c, const bool& v) { SetIsSound(prefsOf(c), v); })
        .Property<int>("playerLevel", [prefsOf](const Constants& c) { return playerLevel(prefsOf(c)); })
        .Property<int>(
            "playerXP", [prefsOf](const Constants& c) { return playerXP(prefsOf(c)); },
            [prefsOf](Constants& c, const int& v) { AddPlayerXP(prefsOf(c), v); })
        .Op("GetLevelStars", static_cast<int (Constants::*)(int) const>(&Constants::GetLevelStars))
        .Op("setLevelStars", static_cast<int (Constants::*)(int, int) const>(&Constants::setLevelStars));
}

}  // namespace hw
