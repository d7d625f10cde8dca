/*
 * Registers the five advertising components through each class's own Reflect, so a caller needs a
 * single call to make them all known.
 */
#include "ads/AdsTypes.h"

#include "ads/AdsManager.h"
#include "ads/AdsTest.h"
#include "ads/DisplayNative.h"
#include "ads/RectangleBanner.h"
#include "ads/RewardUser.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterAdsTypes(TypeRegistry& types) {
    AdsManager::Reflect(types);
    RewardUser::Reflect(types);
    RectangleBanner::Reflect(types);
    DisplayNative::Reflect(types);
    AdsTest::Reflect(types);
}

}  // namespace hw
