#pragma once
#include <functional>
#include <memory>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/AutoplayPlan.h"
#include "app/AutoplayReport.h"
#include "app/CarefulDriver.h"
#include "platform/core/Ref.h"

namespace hw {

class Game;
class Engine;
class Autopilot;
class LevelTimer;
class SceneObject;
struct AppOptions;

// Plays the game as a player would, from the first start: answers the age gate (20, consent
// accepted), goes through the store to level selection, picks each level of the plan and
// lets the truck's autopilot drive the level's route, closing every ad that comes up and
// going on to the next level by the complete panel's next button or back through the menu.
// With `careful` a first-time keyboard player drives instead (CarefulDriver).
// Every click goes to the game's own buttons, as the script runner's `click` does.
class Autoplay {
public:
    struct Options {
        int first = 1, last = 1;  // the asked levels
        AutoplayReport::Checks checks;
        std::optional<double> swerveAfter;  // seconds of loaded driving before a swerve off the road
        int maxRevives = 2;                 // revives taken per level before it counts as failed
        std::ostream* lines = nullptr;      // each level's line as soon as it is known
        // One frame as the run is watched (the window: its events, the frame, the picture);
        // false once the player closed the window, which ends the run. Unset: one frame of the
        // fixed step, headless.
        std::function<bool()> frameStep;
        std::optional<long> maxFrames;  // --frames: the run stops once this many frames ran
        bool careful = false;           // a first-time keyboard player drives (CarefulDriver), not the autopilot
    };

    Autoplay(Game& game, Options options);

    // Plays the plan on the booted game; the report holds one entry per planned level.
    AutoplayReport Run();

    // Frames run so far.
    long Frames() const { return frames; }
    // Seconds of game time the frames stood for (unscaled: held or not).
    double SimulatedSeconds() const { return elapsed; }
    // Whether the player closed the watched game's window, which ended the run.
    bool WindowClosed() const { return windowClosed; }

    // --autoplay: plays, prints each level's line and the summary; 0 when the run passed.
    // `frameStep` plays each frame in the window (see Options); headless without it.
    static int Main(Game& game, const AppOptions& options, std::ostream& out, std::ostream& err,
                    std::function<bool()> frameStep = {});

private:
    void Frame();
    void CloseAds();
    void AnswerRatePopup();
    // Runs frames until `done` holds; throws when `seconds` of frames pass first.
    void WaitFor(const std::function<bool()>& done, double seconds, const std::string& what);
    SceneObject* Find(const std::string& path) const;
    bool Shown(const std::string& path) const;
    // Clicks a button as a player does; false when it does not take clicks now.
    bool Click(const std::string& path);

    void PassStartScreen();
    // From wherever the game stands to `level` being played; "" or why it cannot be chosen.
    std::string ChooseLevel(int level);
    // Plays `level` through its phases: begun, then driving and reviving in turn until it ends.
    AutoplayReport::Level PlayLevel(int level, bool leadIn);
    // A level in play and the phase it is in. Ended: its results are read from the save;
    // Abandoned: it is reported as it stands (not chosen, or no pilot to drive it).
    struct LevelRun;
    enum class Phase { Driving, Reviving, Ended, Abandoned };
    Phase BeginLevel(LevelRun& run);
    Phase Drive(LevelRun& run);
    Phase Revive(LevelRun& run);
    bool Swerve(LevelRun& run, SceneObject& t, Autopilot& p, float dt, bool driving);
    Phase WatchProgress(LevelRun& run, SceneObject& t, Autopilot& p, float dt, bool driving);
    void EndLevel(LevelRun& run);
    // Hands the level's route to the truck now tagged "Player" and switches its autopilot on.
    std::string StartPilot(int level);
    // Goes on after `level` towards `next` (0: the run ends).
    void GoOn(const AutoplayReport::Level& played, int next);
    void LeaveToMenu();
    bool Delivered(int level) const;

    Game& game;
    Options opts;
    long frames = 0;
    double elapsed = 0;  // unscaled seconds of the frames run
    bool windowClosed = false;
    int adsClosed = 0;
    Ref<Autopilot> pilot;
    Ref<SceneObject> truck;
    int waterSensors = 0;                    // the truck's parts that meet water, when it was handed the route
    std::unique_ptr<CarefulDriver> careful;  // at the wheel instead of the autopilot, when asked
};

}  // namespace hw
