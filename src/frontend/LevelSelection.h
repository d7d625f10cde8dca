#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Button;
class Sprite;
class Text;

// A single-preview level chooser: one picture, a lock mark and a load button, with its own
// unlock keys "UnlockLevel1" to "UnlockLevel10" (only the first is ever opened).
class LevelSelection : public Component {
public:
    Ref<Button> LoadLevelBtn;
    std::vector<Sprite*> LevelImages;  // entry n-1: the picture of level n
    Ref<SceneObject> LockImage;
    Ref<Text> LevelName;

    void Awake() override;
    void Start() override;

    void onClickLevel(int Level_No);
    void OnClickNext();
    void onClickBack();

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
