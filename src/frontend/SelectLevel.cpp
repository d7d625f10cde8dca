#include "frontend/SelectLevel.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

namespace hw {

void SelectLevel::Awake() {
    // The previous screen (and its level number) is released here, not when its scene unloads.
    instance = std::static_pointer_cast<SelectLevel>(shared_from_this());
}

void SelectLevel::Reflect(TypeRegistry& types) {
    types.Component<SelectLevel>("SelectLevel")
        .Instance([] { return instance.get(); })
        .Field("CurrentLevel", &SelectLevel::CurrentLevel)
        .Field("firstMode", &SelectLevel::firstMode)
        .Field("SecondMode", &SelectLevel::SecondMode)
        .Field("ModeSlection", &SelectLevel::ModeSlection)
        .Field("levelsButton", &SelectLevel::levelsButton)
        .Field("levelspanel", &SelectLevel::levelspanel)
        .Field("levelspanel2", &SelectLevel::levelspanel2)
        .Field("LoadingPanel", &SelectLevel::LoadingPanel)
        .Field("LoadingPanel1", &SelectLevel::LoadingPanel1)
        .Field("WinterMode", &SelectLevel::WinterMode)
        .Field("winterLock", &SelectLevel::winterLock)
        .Field("AllLevelsButton", &SelectLevel::AllLevelsButton)
        .Field("unlocked", &SelectLevel::unlocked);
}

}  // namespace hw
