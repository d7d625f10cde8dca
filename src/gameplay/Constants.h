#pragma once
#include <array>
#include <string>

#include "platform/core/Component.h"

namespace hw {

class Engine;
class PrefsStore;
class TypeRegistry;

// Class-wide progress helpers over the save: coins, the sound flag, level locks and stars,
// experience and player level, the unlock-everything flag, and the scene numbering.
// Holds no per-instance state; every operation works on the save it is given.
class Constants : public Component {
public:
    // Index of each scene in the scene table.
    enum class Scene { Splash = 0, MainMenu = 1, Gameplay = 2 };

    static constexpr int defaultCoins = 100;
    // Coins a "freecash" video pays.
    static constexpr int FreeCashReward = 200;
    static constexpr int isSound = 1;
    static constexpr const char* levelPref = "Level";
    static constexpr int totalStars = 3;
    static constexpr const char* levelStarPrefs = "star";

    // Experience needed for player levels 0 to 11.
    static constexpr std::array<int, 12> playerLevelExperience = {0,    10,   110,   310,   500,   1000,
                                                                  2000, 5000, 10000, 15000, 20000, 5000000};
    static inline bool ShowFleshEffect = true;
    static inline int selectedLevel = 0;

    static int Coins(const PrefsStore& prefs);
    static void SetCoins(PrefsStore& prefs, int value);  // negative values store 0

    static bool IsSound(const PrefsStore& prefs);
    static void SetIsSound(PrefsStore& prefs, bool on);

    static bool isUnLockAll(const PrefsStore& prefs);
    static bool isLevelLocked(const PrefsStore& prefs, int levelNum);
    // Opens level levelNum+1; false (and nothing written) when it was open already.
    static bool UnlockNextLevel(PrefsStore& prefs, int levelNum);

    int GetLevelStars(int levelNumber) const;
    // Stars of a level, with the clamped star count as the default; writes nothing.
    int setLevelStars(int levelNumber, int stars) const;
    static int GetLevelStars(const PrefsStore& prefs, int levelNumber);
    static int setLevelStars(const PrefsStore& prefs, int levelNumber, int stars);

    static bool isXpReached(const PrefsStore& prefs, int xplevel);
    static int playerLevel(const PrefsStore& prefs);
    static int playerXP(const PrefsStore& prefs);
    // Adds to the stored experience.
    static void AddPlayerXP(PrefsStore& prefs, int value);

    static int UnlockedLevels(const PrefsStore& prefs);
    static void SetUnlockedLevels(PrefsStore& prefs, int value);

    // What a rewarded video watched to the end grants, by its reward type; always puts game
    // time back to normal speed last. The amount is not used here.
    static void RewardedAd(Engine& engine, const std::string& _rewardType, int _reward);
    // What a video of this reward type will pay when watched to the end, as the ad's card
    // tells it ("200 coins"); empty when it pays nothing of its own.
    static std::string RewardDescription(Engine& engine, const std::string& rewardType, int reward);

    // Key notation: literal followed by the decimal number ("Level7", "star-2").
    static std::string Key(const char* prefix, int n);

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
