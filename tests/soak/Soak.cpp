// A random player for the debug build with the sanitizers: clicks whatever button is up, keys,
// held keys, driving, scene loads, restarts, ads closed or left, and odd values written into
// the save, for a while of wall time. Any crash, sanitizer report or internal error fails it.
//   soak SECONDS SEED [DATA_DIR]
#include <stdlib.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "app/BootError.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Button.h"

namespace hw {
namespace {

// Keys of the save as the game reads them, and values no game would write.
const char* const SaveKeys[] = {
    "TotalCash",      "levels",           "levels2",      "mode",        "SelectedPlayer", "AdCount0",
    "AdCount1",       "AdCount2",         "PlayerLock1",  "PlayerLock4", "Index",          "DailyReward",
    "DailyRewardDay", "isLevelSelection", "music",        "Sound",       "lockwinter",     "AllLevels",
    "alltrucks",      "UnlockLevel",      "CurrentLevel", "counter",     "unlocked",       "TruckCount"};
// The extremes matter because arithmetic on a stored value can then overflow: INT_MAX plus 1, or
// INT_MIN negated, is signed overflow, which an undefined-behaviour sanitizer reports.
const int OddInts[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, 2, 15, 16, 29, 30, 31, 500, INT_MAX - 1, INT_MAX};
// The long run of nines is about 1e20, beyond even an unsigned 64-bit integer, so a number parser
// meets its overflow path.
const char* const OddTexts[] = {
    "", "true", "false", "FalsButton", "x", "-1", "99999999999999999999", "{\"a\": [1, 2]}"};
const char* const Keys[] = {"Escape", "Space", "W", "A", "S", "D", "P", "C", "Up", "Down", "Left", "Right", "Return"};

// Run boots the game once and calls Act until the time is up; each action draws from the one
// generator, then usually lets some frames pass so its effects can play out. The choices also
// depend on what the game shows, such as how many buttons are up.
class Monkey {
public:
    Monkey(AppOptions options, unsigned seed) : game(std::move(options)), rng(seed) {}

    // The clock is read only between actions, so a run can outlast its time by one whole action.
    // An exception skips Shutdown and the summary and ends up in main's handler.
    int Run(double seconds) {
        game.Boot();
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            Act();
            ++actions;
        }
        game.Shutdown();
        std::printf(
            "soak: %ld actions, %ld frames, %ld clicks, %ld scene loads, %ld restarts, %ld odd save values, no crash\n",
            actions, frames, clicks, loads, restarts, oddValues);
        return 0;
    }

private:
    // Both ends of the distribution are inclusive, hence n - 1: Pick(100) gives 0 to 99. n must be
    // at least 1, so callers check for an empty list first.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // N comes from the array itself, so a new entry in a table is picked up with no other change.
    template <class T, size_t N>
    const T& Any(const T (&list)[N]) {
        return list[static_cast<size_t>(Pick(static_cast<int>(N)))];
    }
    float Between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    // Stops early once the game is no longer running, so the count holds only frames that really
    // ran.
    void Frames(int n) {
        for (int i = 0; i < n && game.IsRunning(); ++i) {
            game.Frame();
            ++frames;
        }
    }

    // The list is built afresh for each click and used before another frame runs, because the
    // pointers are raw.
    std::vector<Button*> Buttons() {
        std::vector<Button*> out;
        SceneManager& scenes = game.engine().scenes();
        for (Scene* s : {scenes.ActiveScene(), &scenes.Persistent()}) {
            if (!s) continue;
            for (const auto& root : s->Roots())
                root->VisitActive([&](SceneObject& o) {
                    for (auto* b : o.GetComponents<Button>())
                        if (b->IsInteractable()) out.push_back(b);
                    return false;
                });
        }
        return out;
    }

    void Act() {
        Engine& e = game.engine();
        // The bounds below are cumulative, so each gap is a percentage: clicks 40, keys 10,
        // driving 12, scene loads 6, restarts 2, odd save values 6, ads 6, and plain waiting the
        // remaining 18.
        int roll = Pick(100);
        if (roll < 40) {
            auto buttons = Buttons();
            if (!buttons.empty()) {
                buttons[static_cast<size_t>(Pick(static_cast<int>(buttons.size())))]->Click();
                ++clicks;
            }
            Frames(1 + Pick(90));
        } else if (roll < 50) {
            const char* key = Any(Keys);
            e.input.PressKey(key);
            Frames(roll < 46 ? 1 : 1 + Pick(120));  // a tap, or a key held down
            e.input.ReleaseKey(key);
        } else if (roll < 62) {
            SceneObject* truck = e.FindWithTag("Player");
            VehicleController* v = truck ? truck->GetComponent<VehicleController>() : nullptr;
            if (!v) {
                Frames(10);
                return;
            }
            DrivingControls c;
            c.throttle = Between(-1, 1);
            c.steer = Between(-1, 1);
            // The scene may drop the truck during the frames below, so v is not used after them;
            // the override is cleared only if the reference still holds.
            Ref<VehicleController> held(v);
            v->SetInputOverride(c);
            Frames(30 + Pick(400));
            if (held) held->ClearInputOverride();
        } else if (roll < 68) {
            e.scenes().LoadScene(Pick(3));
            ++loads;
            Frames(1 + Pick(300));
        } else if (roll < 70) {
            // Nothing here uses e after the restart; the next Act asks the game for its engine
            // again.
            game.Restart();
            ++restarts;
            Frames(1 + Pick(60));
        } else if (roll < 76) {
            const char* key = Any(SaveKeys);
            // Key and type are drawn independently, one text to three integers on average, so a
            // number can land where text is expected and the reverse.
            if (Pick(4) == 0)
                e.prefs.SetString(key, Any(OddTexts));
            else
                e.prefs.SetInt(key, Any(OddInts));
            ++oddValues;
            Frames(1 + Pick(30));
        } else if (roll < 82) {
            // A full-screen ad closed early, the way a player leaves one.
            if (AdsManager* ads = AdsManager::Instance.Get())
                if (AdServices* s = ads->Services(); s && s->IsShowingFullScreen()) {
                    if (s->Main().IsShowingFullScreen()) s->Main().Close();
                    if (s->Fallback().IsShowingFullScreen()) s->Fallback().Close();
                }
            Frames(1 + Pick(30));
        } else {
            Frames(1 + Pick(600));
        }
    }

    Game game;
    std::mt19937 rng;
    // Run prints these with %ld, so a change of type must change the format too.
    long actions = 0, frames = 0, clicks = 0, loads = 0, restarts = 0, oddValues = 0;
};

}  // namespace
}  // namespace hw

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soak SECONDS SEED [DATA_DIR]\n");
        return 2;
    }
    // Text that is not a number gives 0, and the run then boots and shuts down without a single
    // action.
    double seconds = std::atof(argv[1]);
    unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    hw::AppOptions o;
    o.headless = true;
    o.assetsDir = hw::CommandLine::DefaultAssetsDir();
    std::string data =
        argc > 3 ? argv[3]
                 : (std::filesystem::temp_directory_path() / ("haulway-soak-" + std::to_string(seed))).string();
    // Whatever DATA_DIR names is deleted with all its contents, so each run begins without an
    // earlier save.
    std::filesystem::remove_all(data);
    o.dataDir = data;
    std::printf("soak: %g s, seed %u, save in %s\n", seconds, seed, data.c_str());
    // Flushed now because a crash would lose buffered output, and with it the seed.
    std::fflush(stdout);
    try {
        return hw::Monkey(o, seed).Run(seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: stopped by an error (seed %u): %s\n", seed, e.what());
        return 1;
    }
}
