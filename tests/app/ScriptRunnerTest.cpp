/*
 * Runs whole scripts against a small fixture game and checks the exit status, the printed output,
 * the error text and the state the game is left in. Run takes the script text and gives back
 * status, out and err: status 0 when the script got to its end, 1 when a line stopped it. Errors
 * name the script as test.hws with a line number, so the text passed in has to be laid out with
 * its line count in mind. Many expected numbers rest on the fixture's scene, where Hub.count
 * starts at 2 and each Bump adds one.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/ScriptError.h"

namespace hw::test {
namespace {

using ScriptRunnerTest = AppFixture;

// Plain substring search, so an expected message can be just the fragment that matters. An empty
// part would match every text.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One long script in which later lines depend on earlier ones. Hub.count goes from 2 to 5 with Add
// 3 and to 6 with the PlayButton click, which also stores 6 in the pref bumps. Reading 6 again
// after the clicks on the locked and the hidden button shows that neither changed it.
TEST_F(ScriptRunnerTest, CommandsDriveTheGame) {
    auto r = Run(R"(# the fixture starts on its splash scene
expect scene Splash
expect scene 0

frames 2
expect Time.frameCount == 2
expect Hub.updates == 2

call Hub.Add 3
expect Hub.count == 5
call GameHub:Hub.SetLabel "two words"
expect Hub.label == "two words"
call Hub.Sum 2 40

click Canvas/MenuPanel/PlayButton
expect Hub.count == 6
expect pref bumps == 6
click Canvas/MenuPanel/LockedButton       # not interactable: nothing happens
click Canvas/MenuPanel/HiddenPanel/HiddenButton
expect Hub.count == 6

key Space
expect Hub.spaces == 1

set Hub.flag true
expect Hub.flag == true
set Hub.target Canvas/MenuPanel
expect Hub.target == Canvas/MenuPanel
expect Hub.items.0 == Truck/Holder/Slot0
expect Hub.items.0 != #Player

expect active Truck/Holder/Slot0 true
expect active Truck/Holder/Slot1 false
expect active Truck/Nothing false
set Hub.items.1.active true
expect active #Player/[0]/[1] true

pref set TotalCash 350
pref set SelectedPlayer "truck 2"
expect pref TotalCash >= 300
expect pref SelectedPlayer == "truck 2"
pref del TotalCash
expect pref TotalCash == absent
print pref SelectedPlayer
print Hub.label
dump prefs

load MainMenu
expect scene MainMenu
expect Marker.value == 11
load 0
expect Scene.name == "Splash"
)");
    EXPECT_EQ(r.status, 0) << r.err;
    // A call that returns a value prints it after an arrow, print puts strings in quotes, and dump
    // prefs indents each entry by two spaces.
    EXPECT_TRUE(Has(r.out, "Hub.Sum -> 42")) << r.out;
    EXPECT_TRUE(Has(r.out, "pref SelectedPlayer = \"truck 2\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "Hub.label = \"two words\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "  bumps = 6")) << r.out;
}

TEST_F(ScriptRunnerTest, WaitCountsFixedFramesWhateverTheTimeScale) {
    auto r =
        Run("set Time.timeScale 0.5\nwait 2\nexpect Time.frameCount == 120\nexpect Time.time == 1\n"
            "set Time.timeScale 0\nwait 0.5\nexpect Time.frameCount == 150\nexpect Time.time == 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ScriptRunnerTest, FailedExpectReportsLineExpectedAndActualAndStops) {
    auto r = Run("frames 1\n\n# check the hub\nexpect Hub.count == 3\ncall Hub.Bump\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:4:")) << r.err;
    EXPECT_TRUE(Has(r.err, "expected: Hub.count == 3")) << r.err;
    EXPECT_TRUE(Has(r.err, "actual:   Hub.count = 2")) << r.err;
    EXPECT_EQ(Hub::instance->count, 2) << "the line after the failure ran";
}

TEST_F(ScriptRunnerTest, FailedExpectsOfEveryForm) {
    // Each script line is paired with fragments that must all appear in the error. A false
    // comparison reports expected and actual, while the last two cases are errors in the question
    // itself: text against a number, and an operator that does not exist.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"expect pref Missing == 4", {"expected: pref Missing == 4", "actual:   pref Missing = absent"}},
        {"expect active Truck/Holder/Slot1 true", {"Truck/Holder/Slot1", "inactive"}},
        {"expect active Nowhere true", {"no such object"}},
        {"expect scene GamePlay", {"expected: scene GamePlay", "actual:   scene Splash"}},
        {"expect log \"never written\"", {"never written"}},
        {"expect Hub.target == Canvas/MenuPanel",
         {"Hub.target == Canvas/MenuPanel = MenuPanel", "actual:   Hub.target = Truck"}},
        {"expect Hub.target == Twin",
         {"expected: Hub.target == Twin", "actual:   Hub.target = Truck"}},  // a root object by its bare name
        {"expect Hub.label == 3", {"cannot compare \"ready\" == 3"}},
        {"expect Hub.count => 3", {"'=>' is not a comparison"}},
    };
    for (const auto& [line, parts] : cases) {
        SCOPED_TRACE(line);
        auto r = Run(std::string("frames 1\n") + line + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(Has(r.err, "test.hws:2:")) << r.err;
        for (const char* p : parts) EXPECT_TRUE(Has(r.err, p)) << r.err;
    }
}

TEST_F(ScriptRunnerTest, UnknownNamesFailNamingThem) {
    // Each bad line is paired with the part of the message that tells the script's writer which
    // name, index, argument or value was wrong.
    const std::pair<const char*, const char*> cases[] = {
        {"expect Nobody.count == 1", "unknown type or object 'Nobody'"},
        {"expect Hub.nothing == 1", "Hub has no field 'nothing'"},
        {"print Hub.entries.7", "index 7 is out of range"},
        {"call Hub.Jump", "Hub has no operation 'Jump'"},
        {"call Nobody.Jump", "unknown type 'Nobody'"},
        {"call Hub.Add", "takes 1 argument(s), got 0"},
        {"call Hub.Add \"three\"", "Hub.Add"},
        {"call Truck:Hub.Bump", "object 'Truck' has no Hub component"},
        {"call Nowhere:Hub.Bump", "no object 'Nowhere'"},
        {"call Marker.value", "Marker has no operation 'value'"},
        {"click Canvas/MenuPanel/Label", "has no Button"},
        {"click Canvas/Nope", "no object 'Canvas/Nope'"},
        {"load Credits", "no scene 'Credits'"},
        {"load 7", "no scene '7'"},
        {"set Hub.count \"many\"", "Hub.count cannot take the value many"},
        {"set Time.frameCount 3", "read-only"},
        {"pref set Level many", "an int or a \"string\""},
        {"pref clear Level", "pref takes set or del"},
        {"frames -1", "whole number"},
        {"wait soon", "must be a number"},
        {"dump everything", "dump prefs"},
        // A delayed call by a name the type does not have fails loudly in scripts.
        {"call Hub.InvokeMissing", "NoSuchOperation"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        // The comment line in front shifts the tested line to 2, which shows that the number
        // refers to the script text and not to the count of commands run.
        auto r = Run(std::string("# first\n") + line + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(Has(r.err, "test.hws:2:")) << r.err;
        EXPECT_TRUE(Has(r.err, message)) << r.err;
    }
}

// Durations, counts and values out of range stop the line naming what is wrong; nothing runs
// for ever, and no field takes a wrapped value.
TEST_F(ScriptRunnerTest, NumbersOutOfRangeFailTheLine) {
    // The limits follow from the types and the frame rate. A day is 86400 seconds, or 86400 * 60 =
    // 5184000 frames, so 86401 and 5184001 are each one too many. 3000000000 is above the largest
    // 32-bit int, 2147483647, and 1e39 is above the largest float, about 3.4e38. 1e308 still fits
    // a double, but 1e400 does not.
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1e308", "the seconds to wait must be a finite number"},
        {"wait 1e400", "the seconds to wait must be a finite number"},
        {"wait -0.5", "the seconds to wait cannot be negative"},
        {"wait 86401", "at most a day of game time"},
        {"frames 5184001", "a day of game time"},
        {"frames 99999999999", "frames takes a whole number"},
        {"hold Space 1e9", "the seconds to hold the key is at most a day"},
        {"hold Space -1", "cannot be negative"},
        {"set Hub.count 1e308", "Hub.count cannot take the value"},
        {"set Hub.count 3000000000", "Hub.count cannot take the value"},
        {"set Hub.count 2.5", "Hub.count cannot take the value"},
        {"set Hub.speed 1e39", "Hub.speed cannot take the value"},
        {"call Hub.Add 1e308", "Hub.Add"},
        {"pref set Level 3000000000", "an int or a \"string\""},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        auto r = Run(std::string("# first\n") + line + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(Has(r.err, "test.hws:2:")) << r.err;
        EXPECT_TRUE(Has(r.err, message)) << r.err;
    }
    // The fields kept the values the scene gave them.
    EXPECT_EQ(Run("expect Hub.count == 2\nexpect Hub.speed == 1.5\n").status, 0);
}

// The whole script is parsed before its first command runs. Each case starts with a valid call to
// Hub.Bump, so a runner that parsed line by line would change the count before reaching the error.
TEST_F(ScriptRunnerTest, SyntaxErrorsAreFoundBeforeAnythingRuns) {
    const std::pair<const char*, const char*> cases[] = {
        {"call Hub.Bump\nfly fast\n", "test.hws:2: syntax error: unknown command 'fly'"},
        {"call Hub.Bump\nwait\n", "test.hws:2: syntax error: wrong number of arguments, expected: wait SECONDS"},
        {"call Hub.Bump\n\nrestart now\n", "test.hws:3: syntax error"},
        {"call Hub.Bump\nprint \"open\n", "line 2: unclosed quote"},
    };
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        auto r = Run(script);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(Has(r.err, message)) << r.err;
        EXPECT_EQ(Hub::instance->count, 2) << "a line ran before the syntax error was reported";
    }
}

// A wrong call name inside a frame stops the script at the line that ran the frame, and the
// game still shuts down cleanly afterwards.
TEST_F(ScriptRunnerTest, WrongCallNameDuringAFrameFailsTheLine) {
    auto r = Run("frames 2\nset Hub.invokeMissingOnUpdate true\nwait 1\nframes 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:3:")) << r.err;
    EXPECT_TRUE(Has(r.err, "NoSuchOperation")) << r.err;
    game->Shutdown();
}

TEST_F(ScriptRunnerTest, CommentsAndBlankLinesAreSkipped) {
    // Bump is the only command here, so the count goes from 2 to 3. Indented and trailing notes
    // are dropped as well, and an empty script is a success.
    auto r = Run("# only notes here\n\n   \n  # indented note\ncall Hub.Bump   # trailing note\n#\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Hub::instance->count, 3);
    EXPECT_EQ(Run("").status, 0);
}

TEST_F(ScriptRunnerTest, ExpectLogSeesLinesSinceTheScriptBegan) {
    // No line here asks for a scene, yet the load of Splash must be found: the searched log
    // reaches back to the start of the game, before the first command.
    auto r = Run("call Hub.Ping\nexpect log \"hub ping 2\"\nexpect log \"scene Splash loaded\"\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ScriptRunnerTest, RestartKeepsTheSaveAndStartsOverFromSceneZero) {
    // The first click takes Hub.count from 2 to 3 and saves bumps as 3. After the restart the
    // scene is fresh, with count 2 and frame 0, but the prefs remain; two more clicks then give 4.
    // The log also outlives a restart, since the shutdown line is looked for after the second one.
    auto r = Run(R"(pref set levels 7
click Canvas/MenuPanel/PlayButton
load MainMenu
frames 30
restart
expect scene Splash
expect Time.frameCount == 0
expect pref levels == 7
expect pref bumps == 3
expect Hub.count == 2
click Canvas/MenuPanel/PlayButton
click Canvas/MenuPanel/PlayButton
expect pref bumps == 4
restart
expect log "game shutting down"
call Hub.InvokeMissing
)");
    // The restarted game still fails loudly on a wrong call name.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:16:")) << r.err;
}

TEST_F(ScriptRunnerTest, AFailedRestartStopsTheScript) {
    // The game has to boot from the good scene before the file is overwritten, otherwise the first
    // start would fail instead of the restart.
    Boot();
    assets.Write("scenes/splash.json", R"({ "scene": "Splash", "objects": [ { "name": "A", "layer": "x" } ] })");
    auto r = Run("restart\nframes 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:1:")) << r.err;
    EXPECT_TRUE(Has(r.err, "splash.json")) << r.err;
    // The old game is already shut down when the new start fails, so nothing is left running for
    // the rest of the script.
    EXPECT_FALSE(game->IsRunning());
}

TEST_F(ScriptRunnerTest, NewCommandsAndFormsAreOneTableEntry) {
    Boot();
    std::ostringstream out, err;
    ScriptRunner runner(*game, out, err);
    // An entry holds the usage text, the least and the greatest number of arguments, and the
    // handler. Arguments are counted after the command word, so PATH is arg(0).
    runner.commands().Add("twice", {"twice PATH", 1, 1, [](ScriptRunner& r, const ScriptLine& line) {
                                        for (int i = 0; i < 2; ++i) r.paths().Read(line.arg(0).text);
                                        r.Frames(2);
                                    }});
    // `expect even PATH`: a form picked by the word after expect; the other forms stay as they were.
    runner.commands().AddForm("expect", "even", {"expect even PATH", 2, 2, [](ScriptRunner& r, const ScriptLine& line) {
                                                     // For a form, the word that picks it counts as an
                                                     // argument: "even" is arg(0) and PATH is arg(1),
                                                     // hence the limits of 2. Throwing ScriptError is how
                                                     // a handler fails its line.
                                                     if (r.paths().Read(line.arg(1).text).As<int>() % 2)
                                                         throw ScriptError("odd");
                                                 }});
    // The added command runs two frames, so frameCount is 2, and Hub.count is still 2 and
    // therefore even. The last line checks that a built-in form of expect works beside the new
    // one.
    EXPECT_EQ(runner.Run("twice Hub.count\nexpect Time.frameCount == 2\nexpect even Hub.count\n"
                         "expect pref none == absent\n"),
              0)
        << err.str();
    EXPECT_EQ(runner.Run("expect even Hub.count extra\n"), 1);
    EXPECT_TRUE(Has(err.str(), "expected: expect even PATH")) << err.str();
    EXPECT_EQ(runner.Run("call Hub.Bump\nexpect even Hub.count\n", "test.hws"), 1);
    EXPECT_TRUE(Has(err.str(), "test.hws:2:")) << err.str();

    // A taken command name, a taken form and a form for an unknown command are refused with
    // std::logic_error, so an entry cannot silently replace another.
    EXPECT_THROW(runner.commands().Add("wait", {}), std::logic_error);
    EXPECT_THROW(runner.commands().AddForm("expect", "pref", {}), std::logic_error);
    EXPECT_THROW(runner.commands().AddForm("nothing", "x", {}), std::logic_error);
}

TEST_F(ScriptRunnerTest, HoldKeepsOneKeyPressDownForItsTime) {
    // One press that lasts half a second, then a release: a second press counts again.
    auto r =
        Run("frames 1\nhold Space 0.5\nexpect Hub.spaces == 1\nexpect Time.frameCount == 31\n"
            "key Space\nexpect Hub.spaces == 2\n");
    EXPECT_EQ(r.status, 0) << r.err;

    auto negative = Run("hold Space -1\n");
    EXPECT_EQ(negative.status, 1);
    EXPECT_TRUE(Has(negative.err, "negative")) << negative.err;
}

TEST_F(ScriptRunnerTest, ScreenshotHeadlessFailsNamingTheWindow) {
    auto r = Run("frames 1\nscreenshot shot.png\ncall Hub.Bump\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:2:")) << r.err;
    EXPECT_TRUE(Has(r.err, "needs the game window")) << r.err;
    EXPECT_FALSE(std::filesystem::exists("shot.png"));
}

}  // namespace
}  // namespace hw::test
