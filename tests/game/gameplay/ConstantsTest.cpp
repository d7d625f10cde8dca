/*
 * Checks the Constants helpers, which work out levels, coins, locks and stars from saved keys,
 * each test using its own in-memory prefs.
 */
#include <gtest/gtest.h>

#include "gameplay/Constants.h"
#include "platform/core/MemoryPrefsStore.h"

namespace hw {
namespace {

TEST(ConstantsTest, ExperienceGivesThePlayerLevel) {
    // Pairs sit on either side of a threshold: 109 is still level 1 and 110 is level 2. Negative
    // experience gives -1.
    const std::pair<int, int> cases[] = {{-1, -1}, {0, 0},   {9, 0},     {10, 1},     {109, 1},      {110, 2},
                                         {309, 2}, {310, 3}, {19999, 9}, {20000, 10}, {4999999, 10}, {5000000, 11}};
    for (auto [xp, level] : cases) {
        MemoryPrefsStore prefs;
        prefs.SetInt("playerXP", xp);
        EXPECT_EQ(Constants::playerLevel(prefs), level) << xp;
    }
    MemoryPrefsStore fresh;
    EXPECT_EQ(Constants::playerXP(fresh), 10);
    EXPECT_EQ(Constants::playerLevel(fresh), 1);
    Constants::AddPlayerXP(fresh, 50);  // adds to the stored 0, not to the default 10
    EXPECT_EQ(fresh.GetInt("playerXP", -1), 50);
    EXPECT_EQ(Constants::playerLevel(fresh), 1);
}

TEST(ConstantsTest, CoinsLocksAndStars) {
    MemoryPrefsStore prefs;
    EXPECT_EQ(Constants::Coins(prefs), 100);
    // A negative amount is stored as 0.
    Constants::SetCoins(prefs, -5);
    EXPECT_EQ(prefs.GetInt("Coins", -1), 0);

    EXPECT_FALSE(Constants::isLevelLocked(prefs, 0));
    EXPECT_TRUE(Constants::isLevelLocked(prefs, 1));
    EXPECT_TRUE(Constants::UnlockNextLevel(prefs, 4));
    EXPECT_EQ(prefs.GetInt("Level5", 0), 1);
    // The first call stored Level5 and returned true; repeating it returns false because that
    // level is already open.
    EXPECT_FALSE(Constants::UnlockNextLevel(prefs, 4));
    EXPECT_FALSE(Constants::isLevelLocked(prefs, 5));
    // The key is spelled this way in the save; it opens level 1 although Level1 was not unlocked.
    prefs.SetInt("UnllockAll", 1);
    EXPECT_FALSE(Constants::isLevelLocked(prefs, 1));
    EXPECT_TRUE(Constants::isXpReached(prefs, 11));

    // Without a saved star2 the result is 3 and nothing is stored; with 1 saved, the same call
    // returns 1.
    EXPECT_EQ(Constants::setLevelStars(prefs, 2, 5), 3);
    EXPECT_FALSE(prefs.HasKey("star2"));
    prefs.SetInt("star2", 1);
    EXPECT_EQ(Constants::setLevelStars(prefs, 2, 5), 1);
    EXPECT_EQ(Constants::Key("Level", -2), "Level-2");

    EXPECT_TRUE(Constants::IsSound(prefs));
    Constants::SetIsSound(prefs, false);
    EXPECT_EQ(prefs.GetInt("Sound", -1), 0);
    EXPECT_EQ(Constants::UnlockedLevels(prefs), 1);
}

}  // namespace
}  // namespace hw
