#include "app/Autoplay.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "app/AppOptions.h"
#include "app/Game.h"
#include "app/PathResolver.h"
#include "app/ScriptError.h"
#include "facts/LevelFacts.h"
#include "facts/SaveKeys.h"
#include "frontend/MenuScene.h"
#include "frontend/SelectLevel.h"
#include "frontend/StoreManager.h"
#include "gameplay/FinishLine.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "widgets/RateUS_Popup.h"
#include "world/EndTrigger.h"
#include "world/LevelRoute.h"
#include "world/SpotPoint.h"
#include "world/StartTrigger.h"
#include "world/TurnedOverCheck.h"
#include "world/Water.h"

namespace hw {

namespace {

constexpr double StuckSeconds = 30;       // game seconds without progress along the route
constexpr double ScreenWaitSeconds = 30;  // longest a screen may take to come (frames, unscaled)
constexpr double ProgressMetres = 1.0;    // getting this much closer to the next point is progress
constexpr int PlayerAge = 20;

// The game stopped going on as a player expects: a screen did not come, a button is missing.
struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

bool ActiveRef(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

constexpr float TurnedOverAngle = 60;  // degrees: a truck leaning further than this cannot go on

// The parts of a truck that lose the level in water; each goes once it has met some.
int WaterSensors(SceneObject& truck) {
    int n = 0;
    truck.Visit([&](SceneObject& o) { n += static_cast<int>(o.GetComponents<Water>().size()); });
    return n;
}

}  // namespace

Autoplay::Autoplay(Game& game, Options options) : game(game), opts(std::move(options)) {}

// --- the player's hands -------------------------------------------------------------------

void Autoplay::Frame() {
    if (opts.maxFrames && frames >= *opts.maxFrames)
        throw Stop("the run used up its " + std::to_string(*opts.maxFrames) + " frames (--frames)");
    if (!opts.frameStep) {
        game.Frame();
    } else if (!opts.frameStep()) {
        windowClosed = true;
        throw Stop("the game window was closed");
    }
    ++frames;
    // A scene the game asked for did not load: the loader's own words end the run, rather
    // than a wait for a screen that cannot come.
    if (std::string& failed = game.engine().scenes().lastError; !failed.empty()) {
        std::string why = std::move(failed);
        failed.clear();
        throw Stop("a scene did not load: " + why);
    }
    // Waits count the seconds the frames stood for: the fixed step headless, the measured
    // frame time in the window.
    elapsed += game.engine().time.unscaledDeltaTime;
    CloseAds();
    AnswerRatePopup();
}

// A full-screen ad is closed with its close button as soon as it is up: the player watches
// no ad to the end and asks for no reward.
void Autoplay::CloseAds() {
    AdsManager* ads = AdsManager::Instance.Get();
    AdServices* services = ads ? ads->Services() : nullptr;
    if (!services || !services->IsShowingFullScreen()) return;
    if (services->Main().IsShowingFullScreen()) services->Main().Close();
    if (services->Fallback().IsShowingFullScreen()) services->Fallback().Close();
    ++adsClosed;
    game.log().Info("autoplay: closed an ad");
}

// The rate prompt after a completed level: "later", once the popup lets it be pressed.
void Autoplay::AnswerRatePopup() {
    RateUS_Popup* popup = RateUS_Popup::instance.Get();
    if (!popup || !ActiveRef(popup->popUp) || !popup->later) return;
    if (Button* later = popup->later->GetComponent<Button>(); later && later->IsInteractable()) {
        later->Click();
        game.log().Info("autoplay: rate prompt answered later");
    }
}

void Autoplay::WaitFor(const std::function<bool()>& done, double seconds, const std::string& what) {
    // Half a frame short, so the fixed step runs the same whole number of frames each time.
    const double until = elapsed + seconds - Game::FrameSeconds / 2.0;
    while (elapsed < until) {
        if (done()) return;
        Frame();
    }
    if (done()) return;
    throw Stop(what + " did not come within " + Seconds(seconds));
}

SceneObject* Autoplay::Find(const std::string& path) const {
    try {
        return PathResolver(game.engine()).FindObject(path);
    } catch (const ScriptError&) {
        return nullptr;
    }
}

bool Autoplay::Shown(const std::string& path) const {
    SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
}

bool Autoplay::Click(const std::string& path) {
    SceneObject* o = Find(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) throw Stop("the game has no button " + path);
    if (!b->IsInteractable()) return false;
    game.log().Info("autoplay: click " + path);
    b->Click();
    Frame();
    return true;
}

// --- screens --------------------------------------------------------------------------------

void Autoplay::PassStartScreen() {
    auto inMenu = [&] {
        Scene* s = game.engine().scenes().ActiveScene();
        return s && s->name == "MainMenu" && MenuScene::instance;
    };
    WaitFor([&] { return inMenu() || Shown("Canvas/AgePanel"); }, ScreenWaitSeconds, "the age panel or the main menu");
    if (!inMenu() && Shown("Canvas/AgePanel")) {
        SceneObject* o = Find("Canvas/AgePanel/AgeSlider");
        Slider* slider = o ? o->GetComponent<Slider>() : nullptr;
        if (!slider) throw Stop("the age panel has no slider");
        slider->Drag(static_cast<float>(PlayerAge));
        Frame();
        if (!Click("Canvas/AgePanel/ConfirmButton")) throw Stop("the age panel's confirm button takes no click");
        WaitFor([&] { return inMenu() || Shown("Canvas/ConsentPopup"); }, ScreenWaitSeconds, "the consent question");
        if (!inMenu() && !Click("Canvas/ConsentPopup/AcceptButton"))
            throw Stop("the consent question's accept button takes no click");
    }
    WaitFor(inMenu, ScreenWaitSeconds, "the main menu");
}

std::string Autoplay::ChooseLevel(int level) {
    Engine& e = game.engine();
    // Already there: the complete panel's next button reloaded the gameplay scene.
    if (Scene* s = e.scenes().ActiveScene(); s && s->name == "GamePlay" && Manager::instance && SelectLevel::instance &&
                                             SelectLevel::instance->CurrentLevel == level)
        return "";

    WaitFor(
        [&] {
            Scene* s = e.scenes().ActiveScene();
            return s && s->name == "MainMenu" && MenuScene::instance &&
                   (Shown("Canvas/MenuPanel") || Shown("Canvas/LevelSelectionPanel"));
        },
        ScreenWaitSeconds, "the main menu");
    Frame();  // the menu's start-up has run

    if (!Shown("Canvas/LevelSelectionPanel")) {
        if (!Click("Canvas/MenuPanel/PlayButton")) throw Stop("the menu's play button takes no click");
        WaitFor([&] { return Shown("Canvas/StorePanel") && StoreManager::instance; }, ScreenWaitSeconds,
                "the truck store");
        // The store opens on the first truck; the player pages to the one they drive and keeps it.
        int selected = e.prefs.GetInt(SaveKeys::SelectedPlayer, 0);
        for (int i = 0; i < 8 && StoreManager::instance && StoreManager::instance->Index != selected; ++i)
            Click("Canvas/StorePanel/NextButton");
        if (!StoreManager::instance || StoreManager::instance->isBuy)
            return "the store shows no owned truck " + std::to_string(selected) + " to drive";
        if (!Click("Canvas/StorePanel/BuyButton")) throw Stop("the store's continue button takes no click");
        WaitFor([&] { return Shown("Canvas/LevelSelectionPanel"); }, ScreenWaitSeconds, "level selection");
    }

    bool summer = LevelFacts::IsSummer(level);
    std::string page = std::string("Canvas/LevelSelectionPanel/") + (summer ? "FirstMode" : "SecondMode");
    if (!Shown(page)) {
        if (Shown("Canvas/LevelSelectionPanel/FirstMode") || Shown("Canvas/LevelSelectionPanel/SecondMode"))
            Click("Canvas/LevelSelectionPanel/LevelsButton");  // back to the mode choice
        std::string mode =
            std::string("Canvas/LevelSelectionPanel/ModeSelection/") + (summer ? "SummerMode" : "WinterMode");
        if (!Click(mode))
            return summer ? "locked: the summer mode is closed" : "locked: the winter mode is not open yet";
        WaitFor([&] { return Shown(page); }, ScreenWaitSeconds, "the level page");
    }
    if (!Click(page + "/Levels/Level" + TwoDigits(level))) return "locked on this save";
    WaitFor(
        [&] {
            Scene* s = e.scenes().ActiveScene();
            return s && s->name == "GamePlay" && Manager::instance;
        },
        ScreenWaitSeconds, "the gameplay scene");
    return "";
}

std::string Autoplay::StartPilot(int level) {
    Engine& e = game.engine();
    SceneObject* t = e.FindWithTag("Player");
    if (!t) return "no truck tagged Player in the level";
    if (!t->GetComponent<VehicleController>())
        return "the truck " + t->name + " cannot drive: it has no VehicleController";
    Autopilot* p = t->GetComponent<Autopilot>();
    if (!p) return "the truck " + t->name + " has no Autopilot";
    Manager* m = Manager::instance.Get();
    SceneObject* holder = m && m->LevelsData ? m->LevelsData->GetChild(level - 1) : nullptr;
    // A level file that could not be read: its own words, not a missing route.
    if (holder && !holder->ContentError().empty()) return "the level could not be loaded: " + holder->ContentError();
    LevelRoute* route = holder ? holder->GetComponent<LevelRoute>() : nullptr;
    if (!route) return "no route: level " + std::to_string(level) + " has no LevelRoute";
    if (route->points.empty()) return "no route: the level's LevelRoute has no points";
    route->ApplyTo(*p);
    pilot = Ref<Autopilot>(p);
    truck = Ref<SceneObject>(t);
    waterSensors = WaterSensors(*t);
    if (opts.careful) {
        // The route and speeds the autopilot would drive, in the hands of a careful player
        // with the player's own keys; the same hands every run of the level.
        CarefulDriver::Settings s;
        s.cornerAcceleration = p->cornerAcceleration;
        s.seed = 1000u + static_cast<unsigned>(level);
        careful = std::make_unique<CarefulDriver>(s, ControlMap::Load(e.prefs, e.log));
        careful->SetRoute(p->route, p->cruiseKmh);
        careful->Rejoin(*t);
        p->SetActive(false);
        return "";
    }
    careful.reset();
    p->SetActive(true);
    if (!p->IsActiveAndEnabled()) return "the truck's Autopilot is disabled";
    return "";
}

// The level's cargo went on at the loading point, came off at the delivery point and lies
// at the site, and the truck carries nothing now.
bool Autoplay::Delivered(int level) const {
    Manager* m = Manager::instance.Get();
    SceneObject* holder = m && m->LevelsData ? m->LevelsData->GetChild(level - 1) : nullptr;
    if (!holder) return false;
    bool loaded = false, unloaded = false;
    holder->Visit([&](SceneObject& o) {
        if (auto* s = o.GetComponent<StartTrigger>(); s && s->ObjectToUnLoad && !s->ObjectToUnLoad->activeSelf())
            loaded = true;
        if (auto* d = o.GetComponent<EndTrigger>(); d && d->player && ActiveRef(d->ObjectToLoad)) unloaded = true;
    });
    if (!loaded || !unloaded) return false;
    SceneObject* t = game.engine().FindWithTag("Player");
    SceneObject* cargo = t ? t->GetChild(0) : nullptr;
    int slot = LevelFacts::CargoSlot(level);
    SceneObject* piece = cargo && slot >= 0 ? cargo->GetChild(slot) : nullptr;
    return !piece || !piece->activeSelf();
}

// --- a level ------------------------------------------------------------------------------

// One level in play: its report so far and what the run watches from frame to frame.
struct Autoplay::LevelRun {
    AutoplayReport::Level r;
    const char* progressKey = nullptr;  // the save's progress of the level's season
    int coinsBefore = 0, progressBefore = 0;
    Ref<LevelTimer> timer;
    Ref<FinishLine> finish;
    Ref<SceneObject> completePanel, failedPanel, timePanel;
    double crossedAt = -1;  // level time at the finish line, once crossed
    // A level ends by its own timer; this only guards against a game whose time stands still.
    double giveUpAt = 0;
    bool echoSeen = false;  // the failed panel came again for a truck already lost
    std::string cause;      // why the failed panel is up, for the revive

    // Progress along the route: the furthest point reached and how near the next one.
    int bestIndex = -1;
    float bestDistance = 1e30f;
    double stuckFor = 0;

    // The test swerve: loaded driving time, and the wheel taken from the autopilot.
    double loadedDriving = 0;
    bool swerving = false, swerved = false, handbrakeSwerve = false;
    double swerveFor = 0, swerveClock = 0;

    double LevelTime() const { return timer ? static_cast<double>(timer->coverdTime) : 0.0; }
    Phase Fail(std::string reason) {
        r.outcome = AutoplayReport::Outcome::Failed;
        r.reason = std::move(reason);
        r.seconds = LevelTime();
        return Phase::Ended;
    }
    void RestartProgress() {
        bestIndex = -1;
        bestDistance = 1e30f;
        stuckFor = 0;
    }
};

AutoplayReport::Level Autoplay::PlayLevel(int level, bool leadIn) {
    LevelRun run;
    run.r.level = level;
    run.r.leadIn = leadIn;
    run.r.limit = LevelFacts::TimeLimit(level);
    run.r.coins = game.engine().prefs.GetInt(SaveKeys::TotalCash, 0);
    Phase phase = BeginLevel(run);
    while (phase == Phase::Driving || phase == Phase::Reviving)
        phase = phase == Phase::Driving ? Drive(run) : Revive(run);
    if (phase == Phase::Ended) EndLevel(run);
    return run.r;
}

// From the menu into the level, past its rate prompt, with the pilot at the wheel.
Autoplay::Phase Autoplay::BeginLevel(LevelRun& run) {
    Engine& e = game.engine();
    const int level = run.r.level;
    std::string why = ChooseLevel(level);
    if (!why.empty()) {
        run.r.outcome = AutoplayReport::Outcome::NotPlayed;
        run.r.reason = why;
        return Phase::Abandoned;
    }
    Frame();  // the level's start-up has run
    run.progressKey = LevelFacts::IsSummer(level) ? SaveKeys::Levels : SaveKeys::Levels2;
    run.coinsBefore = e.prefs.GetInt(SaveKeys::TotalCash, 0);
    run.progressBefore = e.prefs.GetInt(run.progressKey, 0);
    run.timer = Ref<LevelTimer>(e.FindObjectOfType<LevelTimer>());
    run.finish = Ref<FinishLine>(e.FindObjectOfType<FinishLine>());

    // The rate prompt of some levels' start: later.
    if (Shown("Canvas/RateUsPanel")) Click("Canvas/RateUsPanel/LaterButton");

    why = StartPilot(level);
    if (!why.empty()) {
        run.Fail(why);
        run.r.coins = e.prefs.GetInt(SaveKeys::TotalCash, 0);
        return Phase::Abandoned;
    }
    Manager* m = Manager::instance.Get();
    if (!m) {
        run.Fail("the gameplay scene has no Manager");
        return Phase::Abandoned;
    }
    run.completePanel = m->levelCompletePanel;
    run.failedPanel = m->levelFailedPanel;
    run.timePanel = m->levelFailedPanelForTimeEnd;
    run.swerved = !opts.swerveAfter;
    run.giveUpAt = elapsed + (run.r.limit + 120.0) * 4;
    return Phase::Driving;
}

// One frame of driving: the level won, lost, out of time, or the truck on its way.
Autoplay::Phase Autoplay::Drive(LevelRun& run) {
    Engine& e = game.engine();
    const int slot = LevelFacts::CargoSlot(run.r.level);
    if (careful && !run.swerving)
        if (SceneObject* t = truck.Get(); t && t->activeInHierarchy()) careful->Frame(*t, e.time.deltaTime);
    Frame();
    if (run.crossedAt < 0 && run.finish && run.finish->passed) run.crossedAt = run.LevelTime();
    if (ActiveRef(run.completePanel)) {
        run.r.outcome = AutoplayReport::Outcome::Complete;
        run.r.seconds = run.crossedAt >= 0 ? run.crossedAt : run.LevelTime();
        return Phase::Ended;
    }
    // A load that bounces reports its loss more than once, so the failed panel can come
    // again after the revive; while the truck now driven is whole, it is not its loss.
    // A truck is lost with its load, on its side or roof, or in the water.
    const bool failed = ActiveRef(run.failedPanel);
    SceneObject* driven = truck.Get();
    SceneObject* holder = driven ? driven->GetChild(0) : nullptr;
    bool whole = holder && holder->GetChild(slot) && TurnedOverCheck::TiltDeg(driven->transform()) <= TurnedOverAngle &&
                 (!failed || WaterSensors(*driven) == waterSensors);
    if (failed && whole && !run.echoSeen) {
        run.echoSeen = true;
        game.log().Info("autoplay: the failed panel again, for a truck already lost; driving on");
    }
    if (!failed) run.echoSeen = false;
    if (failed && !whole) {
        run.cause = !driven || !holder || !holder->GetChild(slot) ? "cargo lost"
                    : WaterSensors(*driven) != waterSensors       ? "in the water"
                                                                  : "turned over";
        return Phase::Reviving;
    }
    if (ActiveRef(run.timePanel) || (run.timer && !run.timer->enabled() && run.timer->remainingtime <= 0))
        return run.Fail("time");
    if (elapsed > run.giveUpAt) return run.Fail("the level did not end");

    Autopilot* p = pilot.Get();
    SceneObject* t = truck.Get();
    Rigidbody* rb = t ? t->GetComponent<Rigidbody>() : nullptr;
    if (!p || !rb) return Phase::Driving;  // the lost truck is gone; the failed panel follows
    const float dt = e.time.deltaTime;
    const bool driving = !rb->isKinematic;
    if (!run.swerved && Swerve(run, *t, *p, dt, driving)) return Phase::Driving;
    return WatchProgress(run, *t, *p, dt, driving);
}

// The failed panel for the truck now driven: the revive button, or the level lost when the
// revives are spent.
Autoplay::Phase Autoplay::Revive(LevelRun& run) {
    std::string loss = run.cause + " at " + Seconds(run.LevelTime());
    if (run.r.revives >= opts.maxRevives) return run.Fail(run.cause);
    // The revive button comes back 5 s after each revive.
    WaitFor(
        [&] {
            SceneObject* o = Find("Canvas/LevelFailedPanel/ReviveButton");
            Button* b = o ? o->GetComponent<Button>() : nullptr;
            return !ActiveRef(run.failedPanel) || (b && b->IsInteractable());
        },
        10, "the revive button");
    if (!ActiveRef(run.failedPanel)) return Phase::Driving;
    Click("Canvas/LevelFailedPanel/ReviveButton");
    ++run.r.revives;
    run.r.losses.push_back(loss);
    run.swerving = false;
    run.swerved = true;
    if (std::string why = StartPilot(run.r.level); !why.empty()) return run.Fail("after a revive: " + why);
    run.RestartProgress();
    return Phase::Driving;
}

// The test swerve, once per level after some loaded driving: foot down off the road, onto the
// ground the load must not touch; once out there at speed, the handbrake pulled and the wheel
// thrown from lock to lock: the truck goes over, or its load comes off. Back on the route when
// nothing came of it in 20 s. True while it holds the wheel.
bool Autoplay::Swerve(LevelRun& run, SceneObject& t, Autopilot& p, float dt, bool driving) {
    SceneObject* cargo = t.GetChild(0);
    SceneObject* piece = cargo ? cargo->GetChild(LevelFacts::CargoSlot(run.r.level)) : nullptr;
    if (!run.swerving && driving && piece && piece->activeInHierarchy()) run.loadedDriving += dt;
    if (!run.swerving && run.loadedDriving >= *opts.swerveAfter) {
        run.swerving = true;
        p.SetActive(false);
        game.log().Info("autoplay: swerve");
    }
    if (run.swerving) {
        DrivingControls c;
        c.throttle = 1;
        c.steer = 0.5f;
        auto* vehicle = t.GetComponent<VehicleController>();
        RaycastHit below;
        PhysicsWorld* world = PhysicsWorld::Of(game.engine());
        Vec3 under = t.transform().position() - t.transform().up() * 0.4f;
        bool overFailed = driving && world && world->Raycast(under, {0, -1, 0}, 3, &below) && below.collider &&
                          below.collider->gameObject()->CompareTag("failed");
        if (overFailed && vehicle && vehicle->speedKmh() > 50) run.handbrakeSwerve = true;
        if (run.handbrakeSwerve) {
            c.handbrake = 1;
            c.steer = std::fmod(run.swerveClock, 1.6) < 0.8 ? -1.0f : 1.0f;
            run.swerveClock += dt;
        }
        if (vehicle) vehicle->SetInputOverride(c);
    }
    if (run.swerving && (run.swerveFor += dt) > 20) {
        // It would not come off: back on the route.
        if (auto* v = t.GetComponent<VehicleController>()) v->ClearInputOverride();
        if (!careful) p.SetActive(true);
        run.swerving = false;
        run.swerved = true;
    }
    return run.swerving;
}

// Progress: a later route point, or nearer the one it heads for; the level is lost when the
// driving truck made none for StuckSeconds.
Autoplay::Phase Autoplay::WatchProgress(LevelRun& run, SceneObject& t, Autopilot& p, float dt, bool driving) {
    int n = static_cast<int>(p.route.size());
    int index = careful ? careful->routeIndex() : p.routeIndex;
    float distance = 0;
    if (index < n) {
        const RoutePoint& rp = p.route[static_cast<size_t>(index)];
        Vec3 at = rp.target ? rp.target->transform().position() : rp.position;
        distance = FlatDistance(at, t.transform().position());
    }
    if (index > run.bestIndex || distance < run.bestDistance - ProgressMetres) {
        run.bestIndex = index;
        run.bestDistance = distance;
        run.stuckFor = 0;
    } else if (driving && !(careful ? careful->Waiting() : p.IsWaiting())) {
        run.stuckFor += dt;
        if (run.stuckFor >= StuckSeconds)
            return run.Fail("stuck: no progress for " + std::to_string(static_cast<int>(StuckSeconds)) +
                            " s, heading for route point " + std::to_string(std::min(index + 1, n)) + " of " +
                            std::to_string(n));
    }
    return Phase::Driving;
}

// The level's results from the save, and the wheel back from the autoplay.
void Autoplay::EndLevel(LevelRun& run) {
    Engine& e = game.engine();
    AutoplayReport::Level& r = run.r;
    r.coins = e.prefs.GetInt(SaveKeys::TotalCash, 0);
    if (r.outcome == AutoplayReport::Outcome::Complete) {
        r.coinsGained = r.coins - run.coinsBefore;
        r.delivered = Delivered(r.level);
        bool modeMatches = e.prefs.GetInt(SaveKeys::Mode, 0) == LevelFacts::Mode(r.level);
        r.progressSaved = modeMatches && e.prefs.GetInt(run.progressKey, 0) == std::max(run.progressBefore, r.level);
    }
    if (auto* p = pilot.Get()) p->SetActive(false);
    if (careful)
        if (SceneObject* t = truck.Get())
            if (auto* v = t->GetComponent<VehicleController>()) v->ClearInputOverride();
    careful.reset();
}

// --- between levels -------------------------------------------------------------------------

void Autoplay::LeaveToMenu() {
    Engine& e = game.engine();
    auto inMenu = [&] {
        Scene* s = e.scenes().ActiveScene();
        return s && s->name == "MainMenu" && MenuScene::instance;
    };
    if (inMenu()) return;
    // The panel's own home button; else pause and home, once the HUD is back.
    const char* panels[] = {"Canvas/LevelCompletePanel", "Canvas/LevelFailedPanel", "Canvas/LevelFailedTimePanel"};
    bool clicked = false;
    // A time-out shows its panel five seconds after the timer ran out.
    WaitFor(
        [&] {
            for (const char* p : panels)
                if (Shown(p)) return true;
            return Shown("Canvas/GamePlayPanel/PauseButton");
        },
        25, "a way out of the level");
    for (const char* p : panels)
        if (!clicked && Shown(p)) clicked = Click(std::string(p) + "/HomeButton");
    if (!clicked) {
        if (!Click("Canvas/GamePlayPanel/PauseButton")) throw Stop("the pause button takes no click");
        WaitFor([&] { return Shown("Canvas/PausePanel"); }, ScreenWaitSeconds, "the pause panel");
        if (!Click("Canvas/PausePanel/HomeButton")) throw Stop("the pause panel's home button takes no click");
    }
    WaitFor(inMenu, ScreenWaitSeconds, "the main menu");
}

void Autoplay::GoOn(const AutoplayReport::Level& played, int next) {
    if (next == 0) return;
    if (played.outcome == AutoplayReport::Outcome::NotPlayed) return;  // still in the menu
    bool complete = played.outcome == AutoplayReport::Outcome::Complete;
    int level = played.level;
    // The next button: the next level, or level selection after the last of a mode.
    bool nextButton =
        complete && ((next == level + 1 && level != LevelFacts::LastSummer && level != LevelFacts::Count) ||
                     (level == LevelFacts::LastSummer && next == LevelFacts::FirstWinter));
    if (!nextButton) {
        LeaveToMenu();
        return;
    }
    Ref<Manager> old = Manager::instance;
    if (!Click("Canvas/LevelCompletePanel/NextButton")) throw Stop("the complete panel's next button takes no click");
    Engine& e = game.engine();
    WaitFor(
        [&] {
            Scene* s = e.scenes().ActiveScene();
            if (!s || old) return false;
            return (s->name == "GamePlay" && Manager::instance) || (s->name == "MainMenu" && MenuScene::instance);
        },
        ScreenWaitSeconds, "the next level");
}

AutoplayReport Autoplay::Run() {
    AutoplayReport report;
    report.checks = opts.checks;
    Engine& e = game.engine();
    AutoplayPlan::Progress progress;
    try {
        PassStartScreen();
    } catch (const Stop& s) {
        AutoplayReport::Level l;
        l.level = opts.first;
        l.reason = std::string("the game did not reach the menu: ") + s.what();
        report.levels.push_back(l);
        if (opts.lines) *opts.lines << report.Line(l) << "\n";
        return report;
    }
    progress.levels = e.prefs.GetInt(SaveKeys::Levels, 0);
    progress.levels2 = e.prefs.GetInt(SaveKeys::Levels2, 0);
    progress.winterLock = e.prefs.GetString(SaveKeys::LockWinter) == "FalsButton";
    AutoplayPlan plan = AutoplayPlan::Make(opts.first, opts.last, progress);
    if (!plan.error.empty()) {
        AutoplayReport::Level l;
        l.level = opts.first;
        l.reason = plan.error;
        report.levels.push_back(l);
        if (opts.lines) *opts.lines << report.Line(l) << "\n";
        return report;
    }

    std::string stopped;
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        const auto& entry = plan.entries[i];
        AutoplayReport::Level l;
        if (!stopped.empty()) {
            l.level = entry.level;
            l.leadIn = entry.leadIn;
            l.reason = stopped;
        } else {
            try {
                l = PlayLevel(entry.level, entry.leadIn);
                GoOn(l, i + 1 < plan.entries.size() ? plan.entries[i + 1].level : 0);
            } catch (const Stop& s) {
                if (l.level == 0) {
                    l.level = entry.level;
                    l.leadIn = entry.leadIn;
                    l.limit = LevelFacts::TimeLimit(entry.level);
                    l.outcome = AutoplayReport::Outcome::Failed;
                    l.reason = std::string("the game did not go on: ") + s.what();
                }
                stopped = std::string("the run stopped: ") + s.what();
            }
        }
        game.log().Info("autoplay: " + report.Line(l));
        report.levels.push_back(l);
        if (opts.lines) *opts.lines << report.Line(l) << std::endl;
    }
    game.log().Info("autoplay: closed " + std::to_string(adsClosed) + " ads");
    return report;
}

int Autoplay::Main(Game& game, const AppOptions& options, std::ostream& out, std::ostream& err,
                   std::function<bool()> frameStep) {
    Options o;
    if (options.autoplayLevels) {
        o.first = options.autoplayLevels->first;
        o.last = options.autoplayLevels->second;
    }
    if (options.autoplaySpare) {
        o.checks.minSpareShare = *options.autoplaySpare / 100.0;
        o.checks.strict = true;
    }
    if (options.autoplaySwerve) {
        o.swerveAfter = *options.autoplaySwerve;
        o.checks.expectRevive = true;
    }
    o.lines = &out;
    o.frameStep = std::move(frameStep);
    o.maxFrames = options.frames;
    o.careful = options.autoplayCareful;
    Autoplay autoplay(game, o);
    AutoplayReport report = autoplay.Run();
    out << report.Summary() << std::endl;
    if (autoplay.WindowClosed()) {
        err << "haulway: the game window was closed; the autoplay stopped before it ended\n";
        return 1;
    }
    return report.Passed() ? 0 : 1;
}

}  // namespace hw
