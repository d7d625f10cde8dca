#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Sprite;

// The level-selection screen of the menu, and the hand-over of the chosen level number to
// the gameplay scene. `instance` holds the newest screen with shared ownership, so its
// `CurrentLevel` stays readable and writable after the menu scene is gone, through every
// reload of the gameplay scene, until a new menu scene creates a new screen.
class SelectLevel : public Component {
public:
    static inline std::shared_ptr<SelectLevel> instance;

    // The level to play: 1-15 summer, 16-30 winter; 0 until one is chosen.
    int CurrentLevel = 0;

    Ref<SceneObject> firstMode;
    Ref<SceneObject> SecondMode;
    Ref<SceneObject> ModeSlection;
    Ref<SceneObject> levelsButton;
    Ref<SceneObject> levelspanel;   // child i: summer level i+1
    Ref<SceneObject> levelspanel2;  // child i: winter level i+16
    Ref<SceneObject> LoadingPanel;
    Ref<SceneObject> LoadingPanel1;
    Ref<SceneObject> WinterMode;
    Ref<SceneObject> winterLock;
    Ref<SceneObject> AllLevelsButton;
    Sprite* unlocked = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Redraws every level button from the saved progress.
    void levelStatus();
    void OnClickFirstMode();
    void OnClickSecondMode();
    // Chooses a level and starts loading the gameplay scene.
    void OnClickLevel(int level);
    void AddCall2();
    void OnClickLevelsBack();
    void onClickBack();
    void OnClickBackMode();
    void OnclickBackLevels();

    // The index of the last winter button that saved progress "levels2" opens, or -1 for none:
    // 0 opens the first; a completed winter level n (16-30) opens the one after it.
    static int LastOpenWinterButton(int levels2);

    // The chosen level, or 0 when no level-selection screen has run yet.
    static int Current() { return instance ? instance->CurrentLevel : 0; }

    static void Reflect(TypeRegistry& types);

private:
    void OpenButton(SceneObject& button, int number);
    void UnlockWinterMode();
    FaultLog faults;
};

}  // namespace hw
