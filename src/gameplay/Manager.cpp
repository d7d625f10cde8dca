/*
 * Runs the gameplay scene: Start turns the chosen level number into child indexes and switches on
 * the matching content, truck, start position and scenery, while other operations move between the
 * panels. Being in play rests on four things: the panel flags, the engine's time scale, the
 * engine-wide audio pause and the truck's kinematic state. showGameplay sets all four for play,
 * which is why resuming, the OK button and the rating prompt's way out go through it. Pause,
 * completion, failure and revive are timed sequences: one method starts them and books the later
 * steps through Invoke, by method name.
 */
#include "gameplay/Manager.h"

#include <algorithm>

#include "facts/LevelFacts.h"
#include "facts/SaveKeys.h"
#include "frontend/CoinBalance.h"
#include "frontend/OwnedContent.h"
#include "frontend/MenuScene.h"
#include "frontend/SelectLevel.h"
#include "frontend/StoreOffers.h"
#include "gameplay/Constants.h"
#include "gameplay/TruckRespawn.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/CheckedMath.h"
#include "platform/core/Engine.h"
#include "platform/core/FindInterface.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Button.h"
#include "widgets/RateUS_Popup.h"

namespace hw {

namespace {
bool OneOf(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The time scale of the controls panel: the world creeps on at a thousandth of its speed.
constexpr float ControlsTimeScale = 0.001f;
// Coins paid for every completed level, replays included.
constexpr int CompletionReward = 500;
}  // namespace

void Manager::Awake() { instance = this; }

// The text in `what` only names the field in the warning. Both failures return null, so a caller
// has to test the result before using it.
SceneObject* Manager::ChildOf(const Ref<SceneObject>& holder, int index, const char* what) {
    SceneObject* h = holder.Get();
    if (!h) {
        faults.Warn(*this, what, std::string(what) + " is not set");
        return nullptr;
    }
    SceneObject* c = h->GetChild(index);
    if (!c) faults.Warn(*this, std::string(what) + " has no child " + std::to_string(index) + " (" + h->Path() + ")");
    return c;
}

// The level set-up, run once per load of the gameplay scene.
void Manager::Start() {
    Engine& e = engine();
    ChangeMusic();
    // The scale belongs to the engine and not to this scene, so a near-frozen value set behind a
    // panel is lifted before play. A scale above 1 is kept.
    if (e.time.timeScale < 1.0f) e.time.timeScale = 1.0f;

    // Levels count from 1: level 7 takes child 6 of RespawnPoints, LevelsData and playerpositions,
    // so these three holders must keep their children in the same order.
    int level = SelectLevel::Current();
    // Children are numbered from 0; a level beyond int range (an edited save) finds no child.
    const int index = SaturatingSub(level, 1);
    if (auto* spots = ChildOf(RespawnPoints, index, "RespawnPoints")) spots->SetActive(true);
    // Unlike the level, the saved truck number is already a child index; without a saved choice
    // the first truck is used.
    int truck = e.prefs.GetInt(SaveKeys::SelectedPlayer, 0);
    if (auto* car = ChildOf(PlayerCars, truck, "PlayerCars")) car->SetActive(true);
    if (auto* objects = ChildOf(LevelsData, index, "LevelsData")) {
        // The level's content is built here, the first time it is played in this run.
        objects->SetActive(true);
        // The error can be read only after SetActive has built the content. Returning here skips
        // the scenery, the placing of the truck, the rating prompt and the offer buttons.
        if (!objects->ContentError().empty()) {
            LevelDidNotLoad(level, objects->ContentError());
            return;
        }
    }

    DressEnvironment(level);

    e.log.Info("Current level: " + std::to_string(level));
    e.log.Info("Selected truck: " + std::to_string(truck));

    // The truck is found by tag, not through PlayerCars, and takes both position and rotation from
    // the level's start object. If either is missing, the level still goes on after a warning.
    if (SceneObject* player = e.FindWithTag("Player")) {
        Player = player;
        if (auto* start = ChildOf(playerpositions, index, "playerpositions")) {
            player->transform().SetPosition(start->transform().position());
            player->transform().SetRotation(start->transform().rotation());
        }
    } else {
        faults.Warn(*this, "no object tagged Player to place");
    }

    // The two panels are switched directly, so the panel flags keep their values. OnclickLatter
    // closes the prompt and brings the HUD back through showGameplay.
    if (LevelFacts::AsksForRating(level)) {
        if (auto* rate = RateUsPannel.Get()) rate->SetActive(true);
        if (auto* hud = GamePlayPanel.Get()) hud->SetActive(false);
    }

    ApplyOfferButtons();
}

// A bad index or an empty entry leaves the present sky in place. DressEnvironment relies on this:
// when a level's special sky is missing, the season's base sky set just before it remains.
void Manager::SetSky(int element) {
    if (element >= 0 && element < static_cast<int>(skyboxes.size()) && skyboxes[static_cast<size_t>(element)])
        engine().renderSettings.skybox = skyboxes[static_cast<size_t>(element)];
    else
        faults.Warn(*this, "no sky " + std::to_string(element) + " in skyboxes");
}

void Manager::DressEnvironment(int level) {
    // Summer up to 15, winter above.
    bool summer = level <= 15;
    // One index serves both env and NewTextures, so each list holds summer first and winter
    // second: level 15 gives 0, level 16 gives 1.
    size_t look = summer ? 0 : 1;
    if (look < env.size() && env[look]) env[look]->SetActive(true);
    // The texture is written into the shared material objects, for the first three road materials
    // at most, so it is set for summer as well as for winter.
    if (look < NewTextures.size()) {
        for (size_t i = 0; i < 3 && i < RoadMaterial.size(); ++i)
            if (RoadMaterial[i]) RoadMaterial[i]->mainTexture = NewTextures[look];
    }
    // The last matching call wins. Level 4 keeps sky 0, level 3 ends with sky 2 and level 2 with
    // sky 1; level 15 is in both lists and ends with sky 1, so the order of these lines matters.
    if (summer) {
        SetSky(0);
        if (OneOf(level, {3, 6, 9, 12, 15})) SetSky(2);
        if (OneOf(level, {2, 5, 8, 13, 15})) SetSky(1);
    } else {
        // The same layering for winter: level 17 keeps sky 3, level 16 gets sky 4 and level 18
        // gets sky 5. No level is in both lists.
        SetSky(3);
        if (auto* snow = SnowParticles.Get()) snow->SetActive(true);
        if (OneOf(level, {16, 19, 22, 26})) SetSky(4);
        if (OneOf(level, {18, 21, 25, 28})) SetSky(5);
    }
}

// Runs once, at the end of a successful set-up. A truck purchase made later in the level is picked
// up by DisableBoughtTruckButtons, which Update calls every frame.
void Manager::ApplyOfferButtons() {
    Engine& e = engine();
    // An offer whose content the save holds (bought, or played through) is not offered.
    if (OwnedContent::AllLevels(e.prefs))
        if (auto* o = e.FindWithTag("AllLevels")) o->SetActive(false);
    if (OwnedContent::WinterMode(e.prefs))
        if (auto* o = e.FindWithTag("lockwinter")) o->SetActive(false);
    if (OwnedContent::AllTrucks(e.prefs))
        if (auto* o = e.FindWithTag("alltrucks")) o->SetActive(false);
}

void Manager::ChangeMusic() {
    PrefsStore& prefs = engine().prefs;
    // "Index" holds the track started last, not the one to start. With three tracks a new save
    // stores 0 and plays track 1, then 2, then 0.
    if (!prefs.HasKey("Index")) prefs.SetInt("Index", 0);
    int n = static_cast<int>(MusicGroup.size());
    int i = prefs.GetInt("Index", 0);
    if (i < 0 || i >= n) return;  // no tracks, or a stored index out of range: silence
    // Wraps after the last track; with a single track, next is 0 again and the same track
    // restarts.
    int next = i + 1 == n ? 0 : i + 1;
    prefs.SetInt("Index", next);
    if (AudioSource* source = PlayAudio.Get()) {
        source->clip = MusicGroup[static_cast<size_t>(next)];
        source->Play();
    }
}

// ---------------------------------------------------------------------------------------
// The running level: panels, pause, completion, failure, revive, leaving.

void Manager::Update() {
    Engine& e = engine();
    // The back key follows the panel flags, not what happens to be visible.
    if (e.input.GetKeyDown("Escape")) {
        // Escape toggles between play and pause. With neither flag set, as behind the level
        // description, it does something only while LoadingText is up, which it then closes.
        if (isGamePlay) {
            showPause();
        } else if (isPause || (LoadingText && LoadingText->activeSelf())) {
            SetPanel(LoadingText, "LoadingText", false);
            showGameplay();
        }
    }
    // Looked up again each frame because Respawnplayer can put a different truck in play.
    Player = truckInPlay.Get(e);
    DisableBoughtTruckButtons();
}

// Polling from Update means that a purchase takes effect without any notice from the store. The
// buttons are made unclickable here, not hidden.
void Manager::DisableBoughtTruckButtons() {
    Engine& e = engine();
    if (!OwnedContent::AllTrucks(e.prefs)) return;
    auto disable = [](SceneObject* o) {
        if (!o) return;
        if (Button* b = o->GetComponentInChildren<Button>(true)) b->SetInteractable(false);
    };
    disable(e.FindWithTag("alltrucks"));
    // The menu's truck offers, when a menu is around (it never is during a level, normally).
    MenuScene* menu = MenuScene::instance.Get();
    // Without a menu the panel is null and the block is skipped; otherwise the first two children
    // of the shop panel are treated as the truck offers.
    if (SceneObject* panel = menu ? menu->ShopPanel.Get() : nullptr) {
        disable(panel->GetChild(0));
        disable(panel->GetChild(1));
    }
}

void Manager::SetPanel(const Ref<SceneObject>& panel, const char* field, bool on) {
    faults.SetActive(*this, panel, field, on);
}

// Asks for the object's own switch, so a panel that is on under a hidden parent still counts as
// shown. TestLevelPanel uses the stricter activeInHierarchy.
bool Manager::IsShown(const Ref<SceneObject>& panel) {
    SceneObject* o = panel.Get();
    return o && o->activeSelf();
}

bool Manager::CargoMessageShown() const {
    return IsShown(Truckunloading) || IsShown(LoadingText) || IsShown(LoadingText1);
}

void Manager::PauseAudio() { engine().audio.paused = true; }

// A save without the setting reads 0 and so counts as sound on. With the sound off, the pause flag
// is left as it is, so callers can't rely on audio running afterwards.
void Manager::ResumeAudio() {
    Engine& e = engine();
    if (e.prefs.GetInt(SaveKeys::Music, 0) == 0) e.audio.paused = false;
}

// A kinematic body is no longer moved by forces or gravity, which keeps the truck where it is. The
// truck is searched for on each call, so a replaced one is found too. Within this class only
// showGameplay releases it.
void Manager::HoldTruck(bool hold) {
    SceneObject* truck = engine().FindWithTag("Player");
    if (!truck) {
        faults.Warn(*this, std::string("no object tagged Player to ") + (hold ? "hold" : "release"));
        return;
    }
    Rigidbody* body = truck->GetComponent<Rigidbody>();
    if (!body) {
        faults.Warn(*this, "the truck " + truck->Path() + " has no Rigidbody to hold or release");
        return;
    }
    body->SetKinematic(hold);
}

// Any broken link, from the panel to its first child to the button, ends as a null button and
// gives the same warning.
void Manager::SetReviveButton(bool interactable) {
    SceneObject* panel = levelFailedPanel.Get();
    SceneObject* holder = panel ? panel->GetChild(0) : nullptr;
    Button* button = holder ? holder->GetComponent<Button>() : nullptr;
    if (!button) {
        faults.Warn(*this, "levelFailedPanel has no revive button on its first child");
        return;
    }
    button->SetInteractable(interactable);
}

// `show` is a pointer to a GameAds method, so one lookup serves every kind of ad. With no ad
// manager the request is dropped silently and the calling sequence carries on.
void Manager::RequestAd(void (GameAds::*show)()) {
    if (GameAds* ads = FindInterface<GameAds>(engine())) (ads->*show)();
}

// Not every panel is covered: controlPanel, RateUsPannel, levelFailedPanelForTimeEnd,
// Truckunloading and the two loading texts keep their state, so whoever opens one of them must
// also see to closing it.
void Manager::SetActivePanel(bool isgamply, bool ispause, bool islevelDescription, bool islevelcomplete,
                             bool islevelfailed, bool isloading, bool iswatchvideo) {
    SetPanel(GamePlayPanel, "GamePlayPanel", isgamply);
    SetPanel(PausePanel, "PausePanel", ispause);
    SetPanel(levelDescriptionPanel, "levelDescriptionPanel", islevelDescription);
    SetPanel(levelCompletePanel, "levelCompletePanel", islevelcomplete);
    SetPanel(levelFailedPanel, "levelFailedPanel", islevelfailed);
    SetPanel(loadingPanel, "loadingPanel", isloading);
    SetPanel(WatchVideoPanel, "WatchVideoPanel", iswatchvideo);
    // Update decides from the first two flags what Escape does, so a panel switched through
    // SetPanel alone leaves the key's behaviour unchanged.
    isGamePlay = isgamply;
    isPause = ispause;
    isLevelDescription = islevelDescription;
    // Booked on every switch, whichever panel is shown; TestLevelPanel itself checks whether the
    // complete panel is up.
    Invoke("TestLevelPanel", 1.0f);
}

// The complete panel must still be visible when the second is over. If it was closed in between,
// or a parent is hidden, nothing is counted.
void Manager::TestLevelPanel() {
    SceneObject* complete = levelCompletePanel.Get();
    if (!complete || !complete->activeInHierarchy()) return;
    if (RateUS_Popup* popup = RateUS_Popup::instance.Get()) popup->CheckRateUS();
}

// Undoes the holds that the pause and description panels put on the game. Panels outside
// SetActivePanel stay up, so callers such as OnClickOK hide those themselves.
void Manager::showGameplay() {
    engine().log.Info("showGameplay");
    ResumeAudio();
    SetActivePanel(true, false, false, false, false, false, false);
    engine().time.timeScale = 1.0f;
    HoldTruck(false);
}

// Clears the play and pause flags as well, so Escape can't open the pause panel during loading.
void Manager::showLoading() { SetActivePanel(false, false, false, false, false, true, false); }

void Manager::TimeScale(float value) {
    // Written as a negated test because every comparison with NaN is false: `value < 0` would let
    // NaN through.
    if (!(value >= 0)) {  // negative or NaN would run the world backwards or stop it for good
        faults.Warn(*this, "TimeScale takes a scale of 0 or more");
        return;
    }
    engine().time.timeScale = value;
}

void Manager::showPause() { OnClickPause(); }

// The truck and the audio stop at once, pauseAdd runs after half a second, and after a full second
// OnclickPause shows the panel and slows the world. Until then isGamePlay stays true.
void Manager::OnClickPause() {
    HoldTruck(true);
    PauseAudio();
    // The panel comes a second later, after the truck has settled.
    Invoke("OnclickPause", 1.0f);
    Invoke("pauseAdd", 0.5f);
}

void Manager::OnclickPause() {
    SetActivePanel(false, true, false, false, false, false, false);
    // The world is slowed only now, so during the second before it everything but the held truck
    // moved at the normal rate.
    engine().time.timeScale = ZeroTime;
    SetPanel(loadingPanel, "loadingPanel", false);
}

void Manager::pauseAdd() { engine().log.Info("pauseAdd: no ad on pause"); }

void Manager::OnClickResume() {
    showGameplay();
    ResumeAudio();
}

// Timetable of a win: the loading overlay at once, the ad after 2.5 seconds, and after 5 seconds
// OnclickComplete, which swaps the overlay for the panel and saves the result. Neither progress
// nor coins are stored before that last step.
void Manager::showlevelComplete() {
    PauseAudio();
    SetPanel(loadingPanel, "loadingPanel", true);
    Invoke("CompleteAdd", 2.5f);
    Invoke("OnclickComplete", 5.0f);
}

void Manager::CompleteAdd() {
    RequestAd(&GameAds::ShowKorvaInterstetial);
    engine().log.Info("CompleteAdd: interstitial requested");
}

void Manager::OnclickComplete() {
    Engine& e = engine();
    e.time.timeScale = 1.0f;
    SetPanel(loadingPanel, "loadingPanel", false);
    SetActivePanel(false, false, false, true, false, false, false);
    SetPanel(GamePlayPanel, "GamePlayPanel", false);

    PrefsStore& prefs = e.prefs;
    int level = SelectLevel::Current();
    int mode = prefs.GetInt(SaveKeys::Mode, 0);
    // Each mode has its own record, and the comparison keeps it from falling: with 7 saved,
    // finishing level 3 changes nothing and finishing level 8 stores 8. In a mode other than 1 or
    // 2 no progress is saved.
    if (level >= prefs.GetInt(SaveKeys::Levels, 0) && mode == 1) prefs.SetInt(SaveKeys::Levels, level);
    if (level >= prefs.GetInt(SaveKeys::Levels2, 0) && mode == 2) prefs.SetInt(SaveKeys::Levels2, level);
    // Paid on each call whatever the mode, so every booking of OnclickComplete pays once more.
    CoinBalance::Add(e, 0, CompletionReward);
    // Audio stays paused on the complete panel.
}

void Manager::OnClickNext() {
    Engine& e = engine();
    ResumeAudio();
    int level = SelectLevel::Current();
    if (level == LevelFacts::LastSummer || level == LevelFacts::Count) {
        // The last level of a set: back to the menu, straight onto level selection.
        e.prefs.SetInt(SaveKeys::IsLevelSelection, 1);
        // The load is asynchronous, so this scene's objects can still be searched below; the
        // operation is kept in ALLOperation.
        ALLOperation = e.scenes().LoadSceneAsync("MainMenu");
        SelectLevel* selection = nullptr;
        // Picks the first active object that carries a SelectLevel. The visit continues to the
        // end, but later matches are ignored.
        e.VisitAll([&](SceneObject& o) {
            if (!selection && o.activeInHierarchy()) selection = o.GetComponent<SelectLevel>();
        });
        if (selection) selection->SetEnabled(true);
    } else {
        SetPanel(levelCompletePanel, "levelCompletePanel", false);
        SetPanel(loadingPanel, "loadingPanel", true);
        // All levels share one scene, so moving on means raising the level number and loading the
        // active scene again; Start then sets up the new level. The number has to change before
        // that load, or the same level would return.
        if (SelectLevel::instance)
            SelectLevel::instance->CurrentLevel += 1;
        else
            faults.Warn(*this, "no level selection to move on to the next level; the level is replayed");
        if (Scene* scene = e.scenes().ActiveScene()) e.scenes().LoadScene(scene->buildIndex);
    }
    // The load takes effect next frame, so the ad request goes out first.
    RequestAd(&GameAds::ShowKorvaInterstetial);
}

void Manager::OnClickRestart() {
    Engine& e = engine();
    e.log.Info("OnClickRestart: the level starts again");
    ResumeAudio();
    // The load waits until the next frame, so the time scale and the ad request below still run on
    // this Manager.
    if (Scene* scene = e.scenes().ActiveScene()) e.scenes().LoadScene(scene->buildIndex);
    e.time.timeScale = 1.0f;
    RequestAd(&GameAds::ShowKorvaInterstetial);
}

// The menu follows four seconds later, under the loading overlay. The time scale is reset because
// this can be called from the pause panel, where the world is almost frozen.
void Manager::OnClickHome() {
    SetPanel(loadingPanel, "loadingPanel", true);
    engine().time.timeScale = 1.0f;
    SetPanel(PausePanel, "PausePanel", false);
    engine().log.Info("OnClickHome: back to the menu");
    Invoke("LoadinForHome", 4.0f);
}

void Manager::LoadinForHome() { engine().scenes().LoadScene(static_cast<int>(Constants::Scene::MainMenu)); }

void Manager::LevelDidNotLoad(int level, const std::string& why) {
    Engine& e = engine();
    failedLevel = level;
    levelLoadError = why;
    e.log.Error("Level " + std::to_string(level) + " could not be loaded: " + why);
    SetPanel(GamePlayPanel, "GamePlayPanel", false);
    SetPanel(loadingPanel, "loadingPanel", true);
    // Start has already switched the truck on but not yet placed it. Holding it keeps it from
    // falling or driving off while the overlay is up with no level content loaded.
    HoldTruck(true);
    // Back onto level selection, long enough after for the overlay to be read.
    e.prefs.SetInt("isLevelSelection", 1);
    Invoke("LoadinForHome", 5.0f);
}

void Manager::LoadLevelAsync(std::string LevelName) { ALLOperation = engine().scenes().LoadSceneAsync(LevelName); }

void Manager::showLevelFailed() {
    // The player feels the loss in the pad's grip as the overlay comes up.
    engine().input.Rumble(0.8f, 0.6f);
    // The world keeps running under the overlay: neither the time scale nor the truck change.
    SetPanel(loadingPanel, "loadingPanel", true);
    PauseAudio();
    // The ad is booked below but runs first: at 2.5 seconds FailedAdd, at 5 seconds the failed
    // panel, which replaces the loading overlay.
    Invoke("OnClickFailed", 5.0f);
    Invoke("FailedAdd", 2.5f);
}

void Manager::FailedAdd() {
    RequestAd(&GameAds::ShowVeltoVideoAd);
    engine().log.Info("FailedAdd: interstitial requested");
}

// The overlay goes away in either case, but a cargo message that is up at this moment suppresses
// the failed panel altogether; it isn't booked again for later.
void Manager::OnClickFailed() {
    SetPanel(loadingPanel, "loadingPanel", false);
    if (CargoMessageShown()) return;  // the cargo sequence owns the screen
    SetActivePanel(false, false, false, false, true, false, false);
}

// The same timetable as showLevelFailed without the rumble, ending in the separate time-out panel.
void Manager::LevelFailedOnTimeEnd() {
    SetPanel(loadingPanel, "loadingPanel", true);
    PauseAudio();
    Invoke("FailedDueToTime", 5.0f);
    Invoke("FailedAdd", 2.5f);
}

void Manager::FailedDueToTime() {
    SetPanel(loadingPanel, "loadingPanel", false);
    if (CargoMessageShown()) return;
    // Only this panel: the other panels and the flags stay as they are.
    SetPanel(levelFailedPanelForTimeEnd, "levelFailedPanelForTimeEnd", true);
}

// The truck is placed and the audio resumed at once, while the failed panel stays up one more
// second until Failfall swaps it for the HUD.
void Manager::Respawnplayer() {
    Engine& e = engine();
    e.time.timeScale = 1.0f;
    Invoke("Failfall", 1.0f);
    // A fresh truck at the last parking spot reached: the level's spots place it.
    if (TruckRespawn* spots = FindInterface<TruckRespawn>(e))
        spots->RespawnTruck();
    else
        faults.Warn(*this, "the level has no parking spot (SpotPoint) to place a fresh truck; no truck placed");
    ResumeAudio();
    // Locked so that a second press can't start another revive while this one runs; watchVideoTrue
    // unlocks it after five seconds, ready for the next failure.
    SetReviveButton(false);
    Invoke("watchVideoTrue", 5.0f);
}

void Manager::Failfall() {
    SetPanel(levelFailedPanel, "levelFailedPanel", false);
    SetPanel(GamePlayPanel, "GamePlayPanel", true);
    RequestAd(&GameAds::ShowVeltoVideoAd);
}

void Manager::watchVideoTrue() { SetReviveButton(true); }

// SetActivePanel runs first and clears isGamePlay, so Escape can't start a pause from here. The
// world stays slowed until showGameplay or another call restores the scale.
void Manager::ShowLevelDescription() {
    SetActivePanel(false, false, true, false, false, false, false);
    engine().time.timeScale = ZeroTime;
}

void Manager::watchVideo() {
    SetActivePanel(false, false, false, false, false, false, true);
    engine().time.timeScale = ZeroTime;
}

// This and the two unlock methods below only pass the click on to the store; without a StoreOffers
// in the scene they do nothing.
void Manager::RewardForWatchVideo() {
    if (StoreOffers* store = FindInterface<StoreOffers>(engine())) store->RewardForWatchVideo2();
}

void Manager::UnLockAllLevels() {
    if (StoreOffers* store = FindInterface<StoreOffers>(engine())) store->UnLockAllLevels();
}

void Manager::UnlockAllTrucks() {
    if (StoreOffers* store = FindInterface<StoreOffers>(engine())) store->UnlockAllTruck();
}

// showGameplay restores the HUD and the speed but doesn't hide controlPanel, which lies outside
// SetActivePanel and is closed by its own PanelSwitch.
void Manager::OnClickControl() {
    SetPanel(controlPanel, "controlPanel", true);
    SetPanel(GamePlayPanel, "GamePlayPanel", false);
    engine().time.timeScale = ControlsTimeScale;
}

// The two texts aren't part of SetActivePanel, so showGameplay alone would leave them up, and
// CargoMessageShown would go on holding back the failure panels.
void Manager::OnClickOK() {
    showGameplay();
    SetPanel(LoadingText, "LoadingText", false);
    SetPanel(LoadingText1, "LoadingText1", false);
}

void Manager::OnClickRateUs() {
    Engine& e = engine();
    const std::string page = e.system.StorePage(e.config);
    if (page.empty()) {
        faults.Warn(*this, "no store page to open: the settings have no storeBaseUrl or applicationId");
        return;
    }
    e.system.OpenURL(page);
}

void Manager::OnclickLatter() {
    SetPanel(RateUsPannel, "RateUsPannel", false);
    showGameplay();
}

void Manager::OpenCrossPromo(int index) {
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->OpenCrossPromoLink(index);
}

// The strings given to Invoke in this class are all Op names from this list, so renaming a step
// means changing both places. failedLevel and levelLoadError are run-time state and aren't
// registered.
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
        .Op("ChangeMusic", &Manager::ChangeMusic)
        .Op("SetActivePanel", &Manager::SetActivePanel)
        .Op("TestLevelPanel", &Manager::TestLevelPanel)
        .Op("showGameplay", &Manager::showGameplay)
        .Op("showLoading", &Manager::showLoading)
        .Op("TimeScale", &Manager::TimeScale)
        .Op("showPause", &Manager::showPause)
        .Op("OnClickPause", &Manager::OnClickPause)
        .Op("OnclickPause", &Manager::OnclickPause)
        .Op("pauseAdd", &Manager::pauseAdd)
        .Op("OnClickResume", &Manager::OnClickResume)
        .Op("showlevelComplete", &Manager::showlevelComplete)
        .Op("CompleteAdd", &Manager::CompleteAdd)
        .Op("OnclickComplete", &Manager::OnclickComplete)
        .Op("OnClickNext", &Manager::OnClickNext)
        .Op("OnClickRestart", &Manager::OnClickRestart)
        .Op("OnClickHome", &Manager::OnClickHome)
        .Op("LoadinForHome", &Manager::LoadinForHome)
        .Op("LoadLevelAsync", &Manager::LoadLevelAsync)
        .Op("showLevelFailed", &Manager::showLevelFailed)
        .Op("FailedAdd", &Manager::FailedAdd)
        .Op("OnClickFailed", &Manager::OnClickFailed)
        .Op("LevelFailedOnTimeEnd", &Manager::LevelFailedOnTimeEnd)
        .Op("FailedDueToTime", &Manager::FailedDueToTime)
        .Op("Respawnplayer", &Manager::Respawnplayer)
        .Op("Failfall", &Manager::Failfall)
        .Op("watchVideoTrue", &Manager::watchVideoTrue)
        .Op("ShowLevelDescription", &Manager::ShowLevelDescription)
        .Op("watchVideo", &Manager::watchVideo)
        .Op("RewardForWatchVideo", &Manager::RewardForWatchVideo)
        .Op("UnLockAllLevels", &Manager::UnLockAllLevels)
        .Op("UnlockAllTrucks", &Manager::UnlockAllTrucks)
        .Op("OnClickControl", &Manager::OnClickControl)
        .Op("OnClickOK", &Manager::OnClickOK)
        .Op("OnClickRateUs", &Manager::OnClickRateUs)
        .Op("OnclickLatter", &Manager::OnclickLatter)
        .Op("OpenCrossPromo", &Manager::OpenCrossPromo);
}

}  // namespace hw
