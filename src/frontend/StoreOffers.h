#pragma once

namespace hw {

// The truck store's offers that the level sells too (its panels' offer buttons and the video
// unlock counters): the truck store is the one StoreOffers. The level finds it among the active
// components with FindInterface; none is found when no store is loaded, and the offer is skipped.
class StoreOffers {
public:
    // Pays the reward of the level's watch-a-video offer.
    virtual void RewardForWatchVideo2() = 0;
    // Opens every level, charged as in the store.
    virtual void UnLockAllLevels() = 0;
    // Opens every truck, charged as in the store.
    virtual void UnlockAllTruck() = 0;

protected:
    ~StoreOffers() = default;
};

}  // namespace hw
