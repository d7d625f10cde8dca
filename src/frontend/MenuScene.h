#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Image;
class Sprite;
struct AsyncOperation;

// The controller of the main-menu scene: switches the menu's panels, handles the back key,
// keeps the sound toggle, opens the external links, starts the free-coins video, shows the
// daily reward's state and finally loads the gameplay scene.
class MenuScene : public Component {
public:
    static inline Ref<MenuScene> instance;

    Ref<SceneObject> MenuPanel;
    Ref<SceneObject> LevelSelectionPanel;
    Ref<SceneObject> QuitPanel;
    Ref<SceneObject> LoadingPanel;
    Ref<SceneObject> StorePanel;
    Ref<SceneObject> SettingPanel;
    Ref<SceneObject> ShopPanel;  // children 0-3: the four offer buttons
    Ref<SceneObject> NotEnoughCoins;
    Ref<SceneObject> congratsPanel;
    Ref<SceneObject> PurchasePanel;
    Ref<SceneObject> confermationForTrucks;
    Ref<SceneObject> confermationForLevels;
    Ref<SceneObject> allTrucksButton;
    Ref<SceneObject> allLevelsButton;
    Ref<SceneObject> DailyRewardButton;
    Ref<Image> Musicbtn;
    std::vector<Sprite*> MusicSoundOnOff;  // 0 = sound on, 1 = sound off
    Ref<SceneObject> StoreElements;
    std::shared_ptr<AsyncOperation> asyncLoader;
    Ref<SceneObject> MainCam;
    bool isMusic = true;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Shows exactly the flagged panels of the six main ones.
    void PanelActivity(bool isMenu, bool isSetting, bool isLevelSelection, bool isQuit, bool isLoading, bool isStore);
    void ShowStore(bool isTrue);
    void ShowMenu();
    void ShowLevelSelection();

    // Button handlers.
    void OnclickPlay();
    void OnclickStore();
    void OnClickShop();
    void OnClickSetting();
    void ShowQuit();
    void OnClickYES();
    void OnClickNO();
    void StartLoading();
    void music();
    void OnClicRateUs();
    void OnClickPrivacy();
    void OnClickMoreGames();
    void OnClickCrossPromo(int index);
    void FreeCash();
    void WatchVideo();
    void OnClickPurcaseCoins();
    void OnClickCancel();
    void OnClickOK();

    // Schedules the gameplay scene's load 4 seconds from now.
    void LoadGamePlay();
    void loadlevelMain();

    // Makes the claimed daily reward available again once `today` (days since 1970 of the
    // local date) is a later day than the day it was claimed.
    void RefreshDailyReward(int today);
    // Shows the daily-reward button as the saved "DailyReward" says.
    void ApplyDailyRewardState();

    static void Reflect(TypeRegistry& types);

private:
    void ShowSound(bool on);
    // Opens the address of a setting; an unset one is reported by the setting's name.
    void OpenSettingUrl(const std::string& url, const char* setting, const char* what);
    FaultLog faults;
};

}  // namespace hw
