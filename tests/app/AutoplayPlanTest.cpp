#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoplayPlan.h"

namespace hw::test {
namespace {

std::string Levels(const AutoplayPlan& plan) {
    std::string s;
    for (const auto& e : plan.entries) s += (s.empty() ? "" : " ") + std::to_string(e.level) + (e.leadIn ? "*" : "");
    return s;
}

TEST(AutoplayPlanTest, LockedStartsAreLedIntoAlongTheUnlockOrder) {
    struct Case {
        int first, last;
        AutoplayPlan::Progress progress;
        const char* plan;  // "*": played only to open the asked levels
    };
    const Case cases[] = {
        {1, 1, {0, 0, false}, "1"},
        {1, 3, {0, 0, false}, "1 2 3"},
        {4, 5, {3, 0, false}, "4 5"},      // "levels" 3: level 4 is open
        {4, 4, {1, 0, false}, "2* 3* 4"},  // from the first level not completed
        {3, 3, {10, 0, false}, "3"},       // a replay of an open level
        {15, 16, {14, 0, false}, "15 16"},
        {16, 16, {0, 0, false}, "1* 2* 3* 4* 5* 6* 7* 8* 9* 10* 11* 12* 13* 14* 16"},
        {16, 16, {12, 0, false}, "13* 14* 16"},             // 14 completed opens the winter mode; 15 is not needed
        {20, 21, {14, 0, false}, "16* 17* 18* 19* 20 21"},  // winter levels open one at a time
        {20, 20, {14, 16, false}, "17* 18* 19* 20"},
        {20, 20, {14, 19, false}, "20"},
        {17, 17, {3, 0, true}, "16* 17"},  // the winter lock bought, no summer needed
        {16, 16, {3, 0, true}, "16"},
        {30, 30, {15, 30, false}, "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last) + " on levels " +
                     std::to_string(c.progress.levels) + ", levels2 " + std::to_string(c.progress.levels2));
        AutoplayPlan plan = AutoplayPlan::Make(c.first, c.last, c.progress);
        EXPECT_EQ(plan.error, "");
        EXPECT_EQ(Levels(plan), c.plan);
    }
}

TEST(AutoplayPlanTest, ProgressThatOpensNothingIsRefused) {
    AutoplayPlan plan = AutoplayPlan::Make(2, 3, {-1, 0, false});
    EXPECT_TRUE(plan.entries.empty());
    EXPECT_NE(plan.error.find("level 2 is locked on this save"), std::string::npos) << plan.error;
    EXPECT_NE(AutoplayPlan::Make(18, 18, {14, -1, false}).error, "");
}

TEST(AutoplayPlanTest, OpenLevelsFollowTheLevelSelectionScreen) {
    using P = AutoplayPlan::Progress;
    EXPECT_TRUE(AutoplayPlan::IsOpen(1, P{0, 0, false}));
    EXPECT_FALSE(AutoplayPlan::IsOpen(2, P{0, 0, false}));
    EXPECT_TRUE(AutoplayPlan::IsOpen(15, P{14, 0, false}));
    // The winter mode opens at "levels" 14 or with the lock bought, with its first button only;
    // each winter level done opens the next.
    EXPECT_FALSE(AutoplayPlan::IsOpen(16, P{13, 30, false}));
    EXPECT_TRUE(AutoplayPlan::IsOpen(16, P{14, 0, false}));
    EXPECT_FALSE(AutoplayPlan::IsOpen(17, P{14, 0, false}));
    EXPECT_TRUE(AutoplayPlan::IsOpen(17, P{0, 16, true}));
    EXPECT_FALSE(AutoplayPlan::IsOpen(18, P{0, 16, true}));
    EXPECT_TRUE(AutoplayPlan::IsOpen(30, P{14, 29, false}));
    EXPECT_FALSE(AutoplayPlan::IsOpen(0, P{30, 30, true}));
    EXPECT_FALSE(AutoplayPlan::IsOpen(31, P{30, 30, true}));
    // Completing a level stores its number in its own mode's key, never lowering it.
    P after = AutoplayPlan::AfterCompleting(16, P{14, 0, false});
    EXPECT_EQ(after.levels, 14);
    EXPECT_EQ(after.levels2, 16);
    EXPECT_EQ(AutoplayPlan::AfterCompleting(3, P{10, 0, false}).levels, 10);
}

}  // namespace
}  // namespace hw::test
