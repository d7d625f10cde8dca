/*
 * Gives scene data a named operation that pays the reward last stored in the ad manager; without a
 * manager nothing happens.
 */
#include "ads/RewardUser.h"

#include "ads/AdsManager.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void RewardUser::KorvaRewardUserCalled() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->RewardUser();
}

void RewardUser::Reflect(TypeRegistry& types) {
    types.Component<RewardUser>("RewardUser").Op("KorvaRewardUserCalled", &RewardUser::KorvaRewardUserCalled);
}

}  // namespace hw
