#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frontend/GameAds.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TagLookup.h"

namespace hw {

class TypeRegistry;
class Material;
class Texture;
class Sprite;
class AudioClip;
class AudioSource;
struct AsyncOperation;

// The controller of the gameplay scene: sets the chosen level up when the scene starts and
// runs the level's panels, pause, completion, failure and revive.
class Manager : public Component {
public:
    static inline Ref<Manager> instance;

    Ref<SceneObject> GamePlayPanel;
    Ref<SceneObject> PausePanel;
    Ref<SceneObject> WatchVideoPanel;
    Ref<SceneObject> levelDescriptionPanel;
    Ref<SceneObject> levelCompletePanel;
    Ref<SceneObject> levelFailedPanel;
    Ref<SceneObject> levelFailedPanelForTimeEnd;
    Ref<SceneObject> loadingPanel;
    Ref<SceneObject> controlPanel;
    Ref<SceneObject> LoadingText;
    Ref<SceneObject> LoadingText1;
    Ref<SceneObject> Truckunloading;
    Ref<SceneObject> RateUsPannel;
    Ref<SceneObject> LevelsData;
    Ref<SceneObject> playerpositions;
    Ref<SceneObject> Player;  // the truck in play, found by its tag
    Ref<SceneObject> PlayerCars;
    std::vector<Ref<SceneObject>> truckColors;
    std::vector<Ref<SceneObject>> env;
    std::vector<Material*> RoadMaterial;
    std::vector<Texture*> NewTextures;
    std::vector<Material*> skyboxes;
    std::vector<Sprite*> EngineOnOff;
    Ref<SceneObject> EngineButton;
    bool isGamePlay = false;
    bool isPause = false;
    bool isLevelDescription = false;
    bool isLevelComplete = false;
    bool islevelFailed = false;
    bool isLoading = false;
    float ZeroTime = 0.000001f;  // the time scale that holds the game still behind a panel
    std::vector<AudioClip*> MusicGroup;
    Ref<AudioSource> PlayAudio;
    Ref<SceneObject> RainSound;
    Ref<SceneObject> RainParticles;
    Ref<SceneObject> SnowParticles;
    Ref<SceneObject> RespawnPoints;
    Quat TruckRotation;
    std::shared_ptr<AsyncOperation> ALLOperation;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Starts the next gameplay music track in turn.
    void ChangeMusic();

    // --- Panels ---
    // Shows exactly the panels whose argument is true; the first three also set the flags.
    void SetActivePanel(bool isgamply, bool ispause, bool islevelDescription, bool islevelcomplete, bool islevelfailed,
                        bool isloading, bool iswatchvideo);
    // A second after a panel switch: counts a showing of the complete panel for the rate prompt.
    void TestLevelPanel();
    void showGameplay();
    void showLoading();
    void TimeScale(float value);

    // --- Pause ---
    void showPause();
    void OnClickPause();
    void OnclickPause();  // a second after the pause button: the pause panel itself
    void pauseAdd();
    void OnClickResume();

    // --- Completion ---
    void showlevelComplete();
    void CompleteAdd();
    void OnclickComplete();  // five seconds after completion: the panel and the rewards

    // --- Leaving the level ---
    void OnClickNext();
    void OnClickRestart();
    void OnClickHome();
    void LoadinForHome();
    void LoadLevelAsync(std::string LevelName);
    // The chosen level's file could not be read: the overlay says which and why, and the
    // menu comes back on level selection, where every other level still plays.
    void LevelDidNotLoad(int level, const std::string& why);
    // The level that could not be read and why (the file and the reader's error), while the
    // overlay shows it; 0 and "" otherwise.
    int failedLevel = 0;
    std::string levelLoadError;

    // --- Failure and revive ---
    void showLevelFailed();
    void FailedAdd();
    void OnClickFailed();
    void LevelFailedOnTimeEnd();
    void FailedDueToTime();
    void Respawnplayer();
    void Failfall();
    void watchVideoTrue();

    // --- Other panels and offers ---
    void ShowLevelDescription();
    void watchVideo();
    void RewardForWatchVideo();
    void UnLockAllLevels();
    void UnlockAllTrucks();
    void OnClickControl();
    void OnClickOK();
    void OnClickRateUs();
    void OnclickLatter();
    void OpenCrossPromo(int index);

    static void Reflect(TypeRegistry& types);

private:
    void DressEnvironment(int level);
    void SetSky(int element);
    void ApplyOfferButtons();
    // Child `index` of `holder`, logging once when the holder or the child is missing.
    SceneObject* ChildOf(const Ref<SceneObject>& holder, int index, const char* what);
    void SetPanel(const Ref<SceneObject>& panel, const char* field, bool on);
    static bool IsShown(const Ref<SceneObject>& panel);
    // A cargo message or the unloading overlay is up: failure panels are held back.
    bool CargoMessageShown() const;
    void PauseAudio();
    void ResumeAudio();  // only with the sound switched on ("music" 0)
    // Holds (true) or releases the truck tagged "Player".
    void HoldTruck(bool hold);
    // The revive button: the button on the first child of the failed panel.
    void SetReviveButton(bool interactable);
    // Asks the ad manager, when there is one, for the interstitial `show`.
    void RequestAd(void (GameAds::*show)());
    void DisableBoughtTruckButtons();

    FaultLog faults;
    TagLookup truckInPlay{"Player"};  // the truck tagged "Player", asked for every frame
};

}  // namespace hw
