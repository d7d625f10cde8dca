#include "ads/AdsTypes.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void RegisterAdsTypes(TypeRegistry& types) {
    (void)types;
}

}  // namespace hw
