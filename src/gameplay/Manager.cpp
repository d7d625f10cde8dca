#include "gameplay/Manager.h"

#include <algorithm>

#include "frontend/SelectLevel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"

namespace hw {

namespace {
bool OneOf(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }
}  // namespace

void Manager::Awake() { instance = this; }

SceneObject* Manager::ChildOf(const Ref<SceneObject>& holder, int index, const char* what) {
    SceneObject* h = holder.Get();
    if (!h) {
        engine().log.Warn(std::string("Manager: ") + what + " is not set on " + gameObject()->Path());
        return nullptr;
    }
    SceneObject* c = h->GetChild(index);
    if (!c)
        engine().log.Warn(std::string("Manager: ") + what + " has no child " + std::to_string(index) + " (" +
                          h->Path() + ")");
    return c;
}

// The level set-up, run once per load of the gameplay scene.
void Manager::Start() {
    Engine& e = engine();
    ChangeMusic();
    if (e.time.timeScale < 1.0f) e.time.timeScale = 1.0f;

    int level = SelectLevel::Current();
    if (auto* spots = ChildOf(RespawnPoints, level - 1, "RespawnPoints")) spots->SetActive(true);
    int truck = e.prefs.GetInt("SelectedPlayer", 0);
    if (auto* car = ChildOf(PlayerCars, truck, "PlayerCars")) car->SetActive(true);
    if (auto* objects = ChildOf(LevelsData, level - 1, "LevelsData")) objects->SetActive(true);

    DressEnvironment(level);

    e.log.Info("Current level: " + std::to_string(level));
    e.log.Info("Selected truck: " + std::to_string(truck));

    if (SceneObject* player = e.FindWithTag("Player")) {
        Player = player;
        if (auto* start = ChildOf(playerpositions, level - 1, "playerpositions")) {
            player->transform().SetPosition(start->transform().position());
            player->transform().SetRotation(start->transform().rotation());
        }
    } else {
        e.log.Warn("Manager: no object tagged Player to place");
    }

    if (OneOf(level, {3, 8, 13, 18, 23, 28})) {
        if (auto* rate = RateUsPannel.Get()) rate->SetActive(true);
        if (auto* hud = GamePlayPanel.Get()) hud->SetActive(false);
    }

    ApplyOfferButtons();
}

void Manager::SetSky(int element) {
    if (element >= 0 && element < static_cast<int>(skyboxes.size()) && skyboxes[static_cast<size_t>(element)])
        engine().renderSettings.skybox = skyboxes[static_cast<size_t>(element)];
    else
        engine().log.Warn("Manager: no sky " + std::to_string(element) + " in skyboxes");
}

void Manager::DressEnvironment(int level) {
    // Summer up to 15, winter above.
    bool summer = level <= 15;
    size_t look = summer ? 0 : 1;
    if (look < env.size() && env[look]) env[look]->SetActive(true);
    if (look < NewTextures.size()) {
        for (size_t i = 0; i < 3 && i < RoadMaterial.size(); ++i)
            if (RoadMaterial[i]) RoadMaterial[i]->mainTexture = NewTextures[look];
    }
    if (summer) {
        SetSky(0);
        if (OneOf(level, {3, 6, 9, 12, 15})) SetSky(2);
        if (OneOf(level, {2, 5, 8, 13, 15})) SetSky(1);
    } else {
        SetSky(3);
        if (auto* snow = SnowParticles.Get()) snow->SetActive(true);
        if (OneOf(level, {16, 19, 22, 26})) SetSky(4);
        if (OneOf(level, {18, 21, 25, 28})) SetSky(5);
    }
}

void Manager::ApplyOfferButtons() {
    Engine& e = engine();
    if (e.prefs.GetString("AllLevels") == "true")
        if (auto* o = e.FindWithTag("AllLevels")) o->SetActive(false);
    if (e.prefs.GetString("lockwinter") == "FalsButton")
        if (auto* o = e.FindWithTag("lockwinter")) o->SetActive(false);
    if (e.prefs.GetString("alltrucks") == "true")
        if (auto* o = e.FindWithTag("alltrucks")) o->SetActive(false);
}

void Manager::ChangeMusic() {
    PrefsStore& prefs = engine().prefs;
    if (!prefs.HasKey("Index")) prefs.SetInt("Index", 0);
    int n = static_cast<int>(MusicGroup.size());
    int i = prefs.GetInt("Index", 0);
    if (i < 0 || i >= n) return;   // no tracks, or a stored index out of range: silence
    int next = i + 1 == n ? 0 : i + 1;
    prefs.SetInt("Index", next);
    if (AudioSource* source = PlayAudio.Get()) {
        source->clip = MusicGroup[static_cast<size_t>(next)];
        source->Play();
    }
}

void Manager::Reflect(TypeRegistry& types) {
    types.Component<Manager>("Manager")
        .Instance([] { return instance.Get(); })
        .Field("GamePlayPanel", &Manager::GamePlayPanel)
        .Field("PausePanel", &Manager::PausePanel)
        .Field("WatchVideoPanel", &Manager::WatchVideoPanel)
        .Field("levelDescriptionPanel", &Manager::levelDescriptionPanel)
        .Field("levelCompletePanel", &Manager::levelCompletePanel)
        .Field("levelFailedPanel", &Manager::levelFailedPanel)
        .Field("levelFailedPanelForTimeEnd", &Manager::levelFailedPanelForTimeEnd)
        .Field("loadingPanel", &Manager::loadingPanel)
        .Field("controlPanel", &Manager::controlPanel)
        .Field("LoadingText", &Manager::LoadingText)
        .Field("LoadingText1", &Manager::LoadingText1)
        .Field("Truckunloading", &Manager::Truckunloading)
        .Field("RateUsPannel", &Manager::RateUsPannel)
        .Field("LevelsData", &Manager::LevelsData)
        .Field("playerpositions", &Manager::playerpositions)
        .Field("Player", &Manager::Player)
        .Field("PlayerCars", &Manager::PlayerCars)
        .Field("truckColors", &Manager::truckColors)
        .Field("env", &Manager::env)
        .Field("RoadMaterial", &Manager::RoadMaterial)
        .Field("NewTextures", &Manager::NewTextures)
        .Field("skyboxes", &Manager::skyboxes)
        .Field("EngineOnOff", &Manager::EngineOnOff)
        .Field("EngineButton", &Manager::EngineButton)
        .Field("isGamePlay", &Manager::isGamePlay)
        .Field("isPause", &Manager::isPause)
        .Field("isLevelDescription", &Manager::isLevelDescription)
        .Field("isLevelComplete", &Manager::isLevelComplete)
        .Field("islevelFailed", &Manager::islevelFailed)
        .Field("isLoading", &Manager::isLoading)
        .Field("ZeroTime", &Manager::ZeroTime)
        .Field("MusicGroup", &Manager::MusicGroup)
        .Field("PlayAudio", &Manager::PlayAudio)
        .Field("RainSound", &Manager::RainSound)
        .Field("RainParticles", &Manager::RainParticles)
        .Field("SnowParticles", &Manager::SnowParticles)
        .Field("RespawnPoints", &Manager::RespawnPoints)
        .Field("TruckRotation", &Manager::TruckRotation)
        .Op("ChangeMusic", &Manager::ChangeMusic);
}

}  // namespace hw
