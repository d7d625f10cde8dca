#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Engine.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;

// The game's own assets, with the autoplay's test levels 1 to 3 and its test truck in place
// of the real ones: every other file is a link to the real one. The test levels start where
// their start poses say, so the gameplay scene is a copy with those three poses set.
class AutoplayAssets {
public:
    AutoplayAssets() {
        const fs::path real = CommandLine::DefaultAssetsDir();
        const fs::path own = fs::path(HAULWAY_TEST_DATA) / "autoplay";
        const std::set<std::string> merged = {"levels", "templates", "scenes"};
        for (const auto& entry : fs::directory_iterator(real)) {
            std::string name = entry.path().filename().string();
            fs::path to = fs::path(dir.path) / name;
            if (!merged.count(name)) {
                fs::create_symlink(entry.path(), to);
                continue;
            }
            fs::create_directories(to);
            for (const auto& file : fs::directory_iterator(entry.path())) {
                fs::path mine = own / name / file.path().filename();
                // Copies, not links: the loader follows no link out of the asset folder.
                fs::copy_file(fs::exists(mine) ? mine : file.path(), to / file.path().filename());
            }
        }
        fs::path scene = fs::path(dir.path) / "scenes" / "gameplay.json";
        nlohmann::json doc;
        std::ifstream(fs::path(real) / "scenes" / "gameplay.json") >> doc;
        for (auto& o : doc["objects"])
            if (o.value("name", "") == "PlayerPositions")
                for (int i = 0; i < 3; ++i) {
                    o["children"][i]["position"] = {0, 0.6, 0};
                    o["children"][i]["rotation"] = {0, 0, 0};
                }
        fs::remove(scene);
        std::ofstream(scene) << doc.dump(1);
    }
    ScratchDir dir{"autoplay-assets"};
};

class AutoplayTest : public ::testing::Test {
protected:
    AutoplayAssets assets;
    ScratchDir data{"autoplay-save"};
    std::unique_ptr<Game> game;

    AppOptions Options() const {
        AppOptions o;
        o.headless = true;
        o.assetsDir = assets.dir.path;
        o.dataDir = data.path;
        return o;
    }
    void Boot() {
        game = std::make_unique<Game>(Options());
        game->Boot();
    }
    PrefsStore& prefs() { return game->engine().prefs; }

    AutoplayReport Play(int first, int last, Autoplay::Options o = {}) {
        if (!game) Boot();
        o.first = first;
        o.last = last;
        o.lines = &lines;
        Autoplay autoplay(*game, o);
        return autoplay.Run();
    }
    std::ostringstream lines;
};

TEST_F(AutoplayTest, FromTheFirstStartThroughTheMenuToACompletedLevel) {
    auto run =
        RunWith({"--headless", "--autoplay", "--spare", "25", "--assets", assets.dir.path, "--data-dir", data.path});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.rfind("level 1: complete in ", 0), 0u) << run.out;
    // The share of the limit it took, then the coins.
    EXPECT_NE(run.out.find(" of 200 s ("), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" %), coins 600\nautoplay: 1 of 1 level passed"), std::string::npos) << run.out;

    // What the player's clicks left in the save: the age gate answered with consent, the
    // first truck kept, summer level 1 done and paid.
    Boot();
    EXPECT_EQ(prefs().GetInt("isConsentYes", -1), 1);
    EXPECT_EQ(prefs().GetInt("SelectedPlayer", -1), 0);
    EXPECT_EQ(prefs().GetInt("mode", -1), 1);
    EXPECT_EQ(prefs().GetInt("levels", -1), 1);
    EXPECT_EQ(prefs().GetInt("TotalCash", -1), 600);
}

TEST_F(AutoplayTest, AStuckTruckAndATimeOutEndTheirLevelsAndTheRunGoesOn) {
    Boot();
    prefs().SetInt("levels", 2);  // a save on which levels 1 and 2 are done: level 3 is open
    prefs().SetInt("TotalCash", 1000);
    AutoplayReport report = Play(2, 3);
    ASSERT_EQ(report.levels.size(), 2u) << lines.str();
    const auto& stuck = report.levels[0];
    EXPECT_EQ(stuck.outcome, AutoplayReport::Outcome::Failed) << lines.str();
    EXPECT_EQ(stuck.reason.rfind("stuck: no progress for 30 s, heading for route point ", 0), 0u) << stuck.reason;
    // Level 3 opens on the rate prompt, then rests at a stop until the timer runs out.
    const auto& timeOut = report.levels[1];
    EXPECT_EQ(timeOut.outcome, AutoplayReport::Outcome::Failed) << lines.str();
    EXPECT_EQ(timeOut.reason, "time");
    EXPECT_GE(timeOut.seconds, 249.9);
    EXPECT_FALSE(report.Passed());
    EXPECT_EQ(prefs().GetInt("TotalCash", -1), 1000);
    EXPECT_EQ(prefs().GetInt("levels", -1), 2);
}

TEST_F(AutoplayTest, ALockedLevelIsLedIntoFromTheFirstLevelNotDone) {
    AutoplayReport report = Play(2, 2);
    ASSERT_EQ(report.levels.size(), 2u) << lines.str();
    EXPECT_EQ(report.levels[0].level, 1);
    EXPECT_TRUE(report.levels[0].leadIn);
    EXPECT_EQ(report.levels[0].outcome, AutoplayReport::Outcome::Complete) << lines.str();
    // On from level 1 by the complete panel's next button.
    EXPECT_EQ(report.levels[1].level, 2);
    EXPECT_FALSE(report.levels[1].leadIn);
    EXPECT_EQ(report.levels[1].outcome, AutoplayReport::Outcome::Failed);
    EXPECT_EQ(report.Summary().rfind("autoplay: 0 of 1 level passed (not passed: 2)", 0), 0u) << report.Summary();
}

// The run as it is watched in the window, with the window's part played by a frame step here:
// the step runs every frame the autoplay takes, at whatever frame time the display gives.
TEST_F(AutoplayTest, AWatchedRunDrivesEveryFrameThroughItsStepAtTheDisplaysPace) {
    Boot();
    long steps = 0;
    Autoplay::Options o;
    // A display slower than the fixed step and uneven: 1/50 s and 1/40 s in turn.
    o.frameStep = [&] {
        game->Frame(++steps % 2 ? 1.0f / 50.0f : 1.0f / 40.0f);
        return true;
    };
    o.first = o.last = 1;
    o.lines = &lines;
    Autoplay autoplay(*game, o);
    AutoplayReport report = autoplay.Run();
    EXPECT_TRUE(report.Passed()) << lines.str();
    EXPECT_EQ(steps, autoplay.Frames()) << "no frame ran behind the window's back";
    EXPECT_NEAR(autoplay.SimulatedSeconds(), steps / 2 * (1.0 / 50 + 1.0 / 40) + steps % 2 / 50.0, 0.01);
}

// What ends a run before its plan: the player closing the window at each stage of the run, and
// a frame budget running out. Whatever was played is reported, nothing is lost from the save,
// and the run fails.
TEST_F(AutoplayTest, ClosingTheWindowOrRunningOutOfFramesEndsTheRunWithALine) {
    struct Case {
        const char* what;
        long closeAfter;   // frames the window shows before it is closed; -1: never
        long budget;       // -1: no --frames
        const char* line;  // in the report
    } cases[] = {
        {"closed on the age gate", 3, -1,
         "level 1: not played (the game did not reach the menu: the game window was closed)"},
        {"closed in the level", 600, -1, "level 1: failed (the game did not go on: the game window was closed) after "},
        {"out of frames", -1, 600,
         "level 1: failed (the game did not go on: the run used up its 600 frames (--frames)) after "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        game.reset();
        fs::remove_all(data.path);
        fs::create_directories(data.path);
        Boot();
        AppOptions options = Options();
        options.autoplay = true;
        if (k.budget > 0) options.frames = k.budget;
        long shown = 0;
        std::function<bool()> step;
        if (k.closeAfter >= 0)
            step = [&] {
                if (shown == k.closeAfter) return false;
                ++shown;
                game->Frame();
                return true;
            };
        std::ostringstream out, err;
        int status = Autoplay::Main(*game, options, out, err, step);
        EXPECT_EQ(status, 1) << out.str();
        EXPECT_NE(out.str().find(k.line), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("autoplay: 0 of 1 level passed"), std::string::npos) << out.str();
        bool closed = k.closeAfter >= 0;
        EXPECT_EQ(err.str().find("the game window was closed") != std::string::npos, closed) << err.str();
        if (closed) EXPECT_EQ(shown, k.closeAfter) << "no frame runs after the window is gone";
    }
}

TEST_F(AutoplayTest, WithoutAWindowTheAutoplayAsksForHeadless) {
    auto run = RunWith({"--autoplay", "--assets", assets.dir.path, "--data-dir", data.path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace hw::test
