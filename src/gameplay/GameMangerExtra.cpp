#include "gameplay/GameMangerExtra.h"

#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void GameMangerExtra::Awake() {
    instance = this;
    FindManager();
}

// An object loaded before the controller wakes before it: look again once the scene is up.
void GameMangerExtra::Start() {
    if (!GM) FindManager();
}

void GameMangerExtra::FindManager() {
    if (SceneObject* controller = engine().FindWithTag("GameController")) GM = controller->GetComponent<Manager>();
}

void GameMangerExtra::Reflect(TypeRegistry& types) {
    types.Component<GameMangerExtra>("GameMangerExtra")
        .Instance([] { return instance.Get(); })
        .Field("GM", &GameMangerExtra::GM);
}

}  // namespace hw
