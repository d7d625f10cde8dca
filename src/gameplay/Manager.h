#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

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
    Ref<SceneObject> Player;   // the truck in play, found by its tag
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
    float ZeroTime = 0.000001f;   // the time scale that holds the game still behind a panel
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

    // Starts the next gameplay music track in turn.
    void ChangeMusic();

    static void Reflect(TypeRegistry& types);

private:
    void DressEnvironment(int level);
    void SetSky(int element);
    void ApplyOfferButtons();
    // Child `index` of `holder`, logging once when the holder or the child is missing.
    SceneObject* ChildOf(const Ref<SceneObject>& holder, int index, const char* what);
};

}  // namespace hw
