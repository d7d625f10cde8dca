// Watched videos counted towards unlocking all levels and all trucks.
#include "FlowFixture.h"
#include "gameplay/Unlocker.h"

namespace hw::test {
namespace {

// Counts watched videos in the save and checks when the count triggers a store unlock. Start loads
// a level holding an Unlocker with targets of 5 for levels and 3 for trucks, so stored counts have
// to be set before it. The tests then raise a count or press a video button and read the save, the
// labels and calls.
class UnlockerTest : public FlowFixture {
protected:
    // The argument is raw JSON: the default carries its own quotes to form a reference, while a
    // bare null leaves the store unset.
    void Start(const std::string& unlock = "\"@store\"") {
        extraObjects = R"({"name": "Unlocker", "components": [{"type": "Unlocker", "unlock": )" + unlock +
                       R"(, "levelCount": 5, "TruckCount": 3, "level": "@levelsleft", "truck": "@trucksleft"}],
              "children": [{"id": "levelsleft", "name": "Levels", "components": [{"type": "Text"}]},
                           {"id": "trucksleft", "name": "Trucks", "components": [{"type": "Text"}]}]},)";
        PlayLevel(4);
    }
    Unlocker& unlocker() { return *Unlocker::instance.Get(); }
    std::string Label(const char* child) {
        return Object(std::string("Unlocker/") + child)->GetComponent<Text>()->text;
    }
};

TEST_F(UnlockerTest, LabelsShowTheVideosStillNeeded) {
    // With 3 of 5 videos stored the label shows 2; no truck count is stored, so that label shows
    // the full 3.
    prefs.SetInt("levelCount", 3);
    Start();
    EXPECT_EQ(Label("Levels"), "2");
    EXPECT_EQ(Label("Trucks"), "3");
    unlocker().IncreaseLevelCount();
    EXPECT_EQ(Label("Levels"), "2");  // shown once, at start
}

TEST_F(UnlockerTest, ReachingTheTargetRunsTheStoresUnlockEveryTimeFromThenOn) {
    struct Case {
        const char* op;
        const char* key;
        int stored;
        const char* storeCall;
        std::vector<bool> unlocks;  // per call
    };
    // Levels start at 3 with a target of 5, so the calls give 4, 5 and 6, and the last two unlock.
    // Going past the target keeps unlocking.
    const std::vector<Case> cases = {
        {"IncreaseLevelCount", "levelCount", 3, "StoreManager.UnLockAllLevels", {false, true, true}},
        {"IncreaseTruckCount", "TruckCount", 0, "StoreManager.UnlockAllTruck", {false, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        prefs.SetInt(c.key, c.stored);
        // Loading the level again also empties calls, so expected can start from zero for each
        // row.
        Start();
        int expected = 0;
        for (size_t i = 0; i < c.unlocks.size(); ++i) {
            const OpInfo* op = unlocker().ReflectedType()->FindOp(c.op);
            ASSERT_NE(op, nullptr);
            op->invoke(unlocker(), std::span<const Value>());
            expected += c.unlocks[i];
            EXPECT_EQ(prefs.GetInt(c.key, 0), c.stored + static_cast<int>(i) + 1);
            EXPECT_EQ(Count(c.storeCall), expected) << "call " << i + 1;
        }
        EXPECT_EQ(calls.size(), static_cast<size_t>(expected));  // only the one unlock kind
    }
}

TEST_F(UnlockerTest, WithoutAStoreTheCountStillGrows) {
    // One below the target, so both increases, to 5 and to 6, would call the store. The absent
    // store is still reported only once.
    prefs.SetInt("levelCount", 4);
    Start("null");
    unlocker().IncreaseLevelCount();
    unlocker().IncreaseLevelCount();
    EXPECT_EQ(prefs.GetInt("levelCount", 0), 6);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(LogCount("unlock does not refer to a StoreManager"), 1);
}

TEST_F(UnlockerTest, VideoButtonsAskTheAdManagerForARewardedVideo) {
    Start();
    unlocker().UnlockLevel();
    unlocker().UnlockVehicle();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"AdsManager.ShowRewardedAd level 0", "AdsManager.ShowRewardedAd truck 0"}));

    // Takes effect only when a level is loaded, hence the second Start.
    withAds = false;
    Start();
    unlocker().UnlockLevel();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace hw::test
