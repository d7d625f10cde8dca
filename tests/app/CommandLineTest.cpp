/*
 * Tests the command line at two depths. Most cases call CommandLine::Parse alone and look at the
 * options it fills or the error it returns, which covers the rules on values and on which flags go
 * together. The last test runs the program through RunWith and checks what a user gets from it:
 * exit status, standard output and error output. The cases are tables, and each row is traced with
 * its own arguments so that a failure names the command line it came from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/AppTestSupport.h"
#include "app/CommandLine.h"

namespace hw::test {
namespace {

// Joins the arguments into one readable line for the failure trace; the space left at the end does
// no harm there.
std::string Shown(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += a + " ";
    return s;
}

// Every option the parser fills, compared one by one so a flag that sets a second option by
// mistake is caught too.
void ExpectOptions(const AppOptions& got, const AppOptions& want) {
    // The comparison is by hand, so an option added to AppOptions has to be added here too, or a
    // flag that sets it wrongly goes unnoticed.
    EXPECT_EQ(got.headless, want.headless);
    EXPECT_EQ(got.verbose, want.verbose);
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.version, want.version);
    EXPECT_EQ(got.checkLevels, want.checkLevels);
    EXPECT_EQ(got.checkLayout, want.checkLayout);
    EXPECT_EQ(got.stateHash, want.stateHash);
    EXPECT_EQ(got.dataDir, want.dataDir);
    EXPECT_EQ(got.settingsFile, want.settingsFile);
    EXPECT_EQ(got.scriptFile, want.scriptFile);
    EXPECT_EQ(got.frames, want.frames);
    EXPECT_EQ(got.screenshotFile, want.screenshotFile);
    EXPECT_EQ(got.galleryDir, want.galleryDir);
    EXPECT_EQ(got.level, want.level);
    // Not given: found later from where the program is (see AssetLocation).
    EXPECT_EQ(got.assetsDir, want.assetsDir);
    EXPECT_EQ(got.windowSize, want.windowSize);
    EXPECT_EQ(got.fullscreen, want.fullscreen);
    EXPECT_EQ(got.autoplay, want.autoplay);
    EXPECT_EQ(got.autoplayLevels, want.autoplayLevels);
    EXPECT_EQ(got.autoplaySpare, want.autoplaySpare);
    EXPECT_EQ(got.autoplaySwerve, want.autoplaySwerve);
    EXPECT_EQ(got.autoplayCareful, want.autoplayCareful);
    // Kept apart from autoplayCareful because that one stays false for "--driver autopilot"; this
    // one tells a driver that was named from one that was not.
    EXPECT_EQ(got.autoplayDriverSet, want.autoplayDriverSet);
}

// A command line that parses, and what it changes from the options of an empty one.
struct GoodCase {
    // The arguments come without the program's name in front.
    std::vector<std::string> args;
    // Edits a default AppOptions, so a row lists only what its flags change and everything else
    // must still be at its default.
    std::function<void(AppOptions&)> want;
};

TEST(CommandLineTest, GoodCommandLinesFillTheOptions) {
    const GoodCase cases[] = {
        {{}, [](AppOptions&) {}},
        {{"--headless"}, [](AppOptions& o) { o.headless = true; }},
        {{"--headless", "--frames", "120", "--verbose"},
         [](AppOptions& o) {
             o.headless = o.verbose = true;
             o.frames = 120;
         }},
        {{"--frames=0", "--headless"},
         [](AppOptions& o) {
             // The value may follow an equals sign as well as a space, and flags may come in any
             // order. Zero frames is a valid count here, though a screenshot or the autoplay needs
             // at least 1.
             o.headless = true;
             o.frames = 0;
         }},
        {{"--headless", "--data-dir", "/tmp/save", "--settings", "s.json", "--script", "a.hws", "--assets", "/a"},
         [](AppOptions& o) {
             o.headless = true;
             o.dataDir = "/tmp/save";
             o.settingsFile = "s.json";
             o.scriptFile = "a.hws";
             o.assetsDir = "/a";
         }},
        {{"--data-dir=/d", "--assets=/x"},
         [](AppOptions& o) {
             o.dataDir = "/d";
             o.assetsDir = "/x";
         }},
        // The last of a repeated flag wins, as with most programs.
        {{"--frames", "5", "--frames", "7"}, [](AppOptions& o) { o.frames = 7; }},
        {{"--headless", "--state-hash"}, [](AppOptions& o) { o.headless = o.stateHash = true; }},
        {{"--check-levels"}, [](AppOptions& o) { o.checkLevels = true; }},
        {{"--check-layout"}, [](AppOptions& o) { o.checkLayout = true; }},

        // The window's flags are for this run only.
        {{"--size", "800x600"}, [](AppOptions& o) { o.windowSize = std::make_pair(800, 600); }},
        {{"--size=2560X1080", "--fullscreen"},
         [](AppOptions& o) {
             // A capital X separates width and height as well as a small one.
             o.windowSize = std::make_pair(2560, 1080);
             o.fullscreen = true;
         }},
        {{"--fullscreen", "--windowed"}, [](AppOptions& o) { o.fullscreen = false; }},  // the last one wins
        {{"--windowed", "--level", "3"},
         [](AppOptions& o) {
             // Not the same as leaving the flag out: --windowed sets the option to false, and only
             // the last of the two flags given counts.
             o.fullscreen = false;
             o.level = 3;
         }},
        {{"--screenshot=shots/menu.png", "--frames", "90", "--level", "3"},
         [](AppOptions& o) {
             o.screenshotFile = "shots/menu.png";
             o.frames = 90;
             o.level = 3;
         }},
        // The gallery never plays on the player's own save, and always at the size its pictures have.
        {{"--gallery", "shots"},
         [](AppOptions& o) {
             // One flag fills four options. The save folder is derived from the gallery's, "shots"
             // giving "shots/save", and that is why a --data-dir or another --size next to
             // --gallery is refused in the table of bad lines.
             o.galleryDir = "shots";
             o.dataDir = "shots/save";
             o.windowSize = std::make_pair(1280, 720);
             o.fullscreen = false;
         }},

        // The autoplay: its levels, the checks of the tests, a frame budget, who drives.
        {{"--headless", "--autoplay"}, [](AppOptions& o) { o.headless = o.autoplay = true; }},
        {{"--autoplay", "--levels", "1-30"},
         [](AppOptions& o) {
             // Both ends belong to the range, so 1-30 is every level there is.
             o.autoplay = true;
             o.autoplayLevels = std::make_pair(1, 30);
         }},
        {{"--autoplay", "--levels=7"},
         [](AppOptions& o) {
             // A single level is stored as a range that starts and ends on it, so 7 becomes (7, 7)
             // and later code has one form to handle.
             o.autoplay = true;
             o.autoplayLevels = std::make_pair(7, 7);
         }},
        {{"--levels", "16-16", "--autoplay"},
         [](AppOptions& o) {
             // --levels stands before the --autoplay it depends on, so that rule can only be
             // judged once all arguments are read. A range may also start and end on the same
             // level.
             o.autoplay = true;
             o.autoplayLevels = std::make_pair(16, 16);
         }},
        {{"--autoplay", "--levels", "3", "--spare", "25"},
         [](AppOptions& o) {
             o.autoplay = true;
             o.autoplayLevels = std::make_pair(3, 3);
             // The option keeps the percentage as typed, 25 and not 0.25.
             o.autoplaySpare = 25;
         }},
        {{"--autoplay", "--swerve", "4.5", "--spare=0"},
         [](AppOptions& o) {
             o.autoplay = true;
             // Zero is the lowest share allowed and must get through as a given value. The swerve,
             // by contrast, takes a fraction.
             o.autoplaySpare = 0;
             o.autoplaySwerve = 4.5;
         }},
        // A frame budget; in the window it also sets the fixed step.
        {{"--autoplay", "--levels", "1", "--frames", "9000"},
         [](AppOptions& o) {
             o.autoplay = true;
             o.autoplayLevels = std::make_pair(1, 1);
             o.frames = 9000;
         }},
        {{"--headless", "--autoplay", "--frames=1"},
         [](AppOptions& o) {
             // One frame is the smallest budget the autoplay takes; 0 is among the bad lines.
             o.headless = o.autoplay = true;
             o.frames = 1;
         }},
        // Who drives: the autopilot unless the careful player is asked for.
        {{"--autoplay", "--driver", "careful", "--levels", "1-30"},
         [](AppOptions& o) {
             // Naming the careful driver sets two options: that a driver was given, and which one
             // it is.
             o.autoplay = o.autoplayCareful = o.autoplayDriverSet = true;
             o.autoplayLevels = std::make_pair(1, 30);
         }},
        {{"--autoplay", "--driver=autopilot"}, [](AppOptions& o) { o.autoplay = o.autoplayDriverSet = true; }},

        // Help and version win over everything else.
        {{"-h"}, [](AppOptions& o) { o.help = true; }},
        {{"-v"}, [](AppOptions& o) { o.version = true; }},
        {{"--help", "--frames", "10", "--script", "x.hws"},
         [](AppOptions& o) {
             // The other flags are still read and stored, but the rules on combinations give way:
             // --frames with --script is an error without --help.
             o.help = true;
             o.frames = 10;
             o.scriptFile = "x.hws";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        auto r = CommandLine::Parse(c.args);
        // Stops the test at the first line that fails to parse, since its options would mean
        // nothing in the comparison.
        ASSERT_TRUE(r.ok()) << r.error;
        AppOptions want;
        c.want(want);
        ExpectOptions(r.options, want);
    }
}

TEST(CommandLineTest, BadCommandLinesNameTheProblem) {
    // Each row gives a fragment that the error must contain, often just the value as the user
    // typed it. Some rows are near misses: "12x" starts with a valid number, 29-31 begins inside
    // the levels, and the row of twenty nines is too large for 64 bits. "-5" after --frames must
    // be read as its value and not as an unknown flag.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--full-screen"}, "unknown option '--full-screen'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-hv"}, "unknown option '-hv'"},  // no bundled short flags
        {{"--size"}, "--size needs a value"},
        {{"--size", "1280"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "100x100"}, "got '100x100'"},
        {{"--size", "1280x720x3"}, "got '1280x720x3'"},
        {{"--size=-1280x720"}, "--size expects"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--headless", "--size", "800x600"}, "--size is for the game window"},
        {{"--headless", "--windowed"}, "--windowed is for the game window"},
        {{"level3"}, "unexpected argument 'level3'"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--settings="}, "--settings needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--assets"}, "--assets needs a value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "got 'ten'"},
        {{"--frames", "-5"}, "got '-5'"},
        {{"--frames", "12x"}, "got '12x'"},
        {{"--frames", "99999999999999999999"}, "--frames expects a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--state-hash=yes"}, "--state-hash takes no value"},
        {{"--state-hash", "--frames", "3"}, "--state-hash needs --headless"},
        {{"--headless", "--state-hash", "--check-levels"}, "--state-hash needs --headless and a run"},
        {{"--headless", "--frames", "10", "--script", "a.hws"}, "cannot be combined"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--frames of 1 or more"},
        {{"--headless", "--screenshot", "a.png", "--frames", "3"}, "cannot be combined with --headless"},
        {{"--screenshot", "a.png", "--frames", "3", "--check-levels"}, "--screenshot cannot be combined"},
        {{"--gallery"}, "--gallery needs a value"},
        {{"--gallery="}, "--gallery needs a value"},
        {{"--headless", "--gallery", "g"}, "--gallery needs the game window"},
        {{"--gallery", "g", "--script", "a.hws"}, "--gallery cannot be combined"},
        {{"--gallery", "g", "--level", "3"}, "--gallery cannot be combined"},
        {{"--gallery", "g", "--data-dir", "/home/me/save"}, "on a save of its own"},
        {{"--gallery", "g", "--size", "800x600"}, "plays at 1280x720"},

        // The autoplay's levels, checks and driver.
        {{"--autoplay", "--levels", "0-3"}, "levels run from 1 to 30, got '0-3'"},
        {{"--autoplay", "--levels", "29-31"}, "levels run from 1 to 30, got '29-31'"},
        {{"--autoplay", "--levels", "5-2"}, "the range 5-2 runs backwards"},
        {{"--autoplay", "--levels", "x"}, "--levels expects a level N or a range A-B of levels from 1 to 30, got 'x'"},
        {{"--autoplay", "--levels", "3-"}, "got '3-'"},
        {{"--autoplay", "--levels", "-3"}, "got '-3'"},
        {{"--autoplay", "--levels", "1-2-3"}, "got '1-2-3'"},
        {{"--autoplay", "--levels"}, "--levels needs a value"},
        {{"--levels", "1-3"}, "--levels only goes with --autoplay"},
        {{"--spare", "25"}, "--spare only goes with --autoplay"},
        {{"--swerve", "3"}, "--swerve only goes with --autoplay"},
        {{"--driver", "careful"}, "--driver only goes with --autoplay"},
        {{"--autoplay", "--driver", "reckless"}, "--driver expects autopilot or careful, got 'reckless'"},
        {{"--autoplay", "--driver"}, "--driver needs a value"},
        {{"--autoplay", "--spare", "150"}, "--spare expects a share of the time limit from 0 to 100"},
        {{"--autoplay", "--swerve", "soon"}, "--swerve expects seconds"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--autoplay", "--level", "3"}, "--autoplay cannot be combined"},
        {{"--autoplay", "--script", "a.hws"}, "--autoplay cannot be combined"},
        {{"--autoplay", "--check-levels"}, "--autoplay cannot be combined"},
        {{"--autoplay", "--frames", "0"}, "--frames with --autoplay needs 1 or more"},
        {{"--autoplay", "--frames", "10", "--screenshot", "a.png"}, "--screenshot cannot be combined"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(Shown(args));
        auto r = CommandLine::Parse(args);
        // The message is only worth searching once the parse has failed, so a line that is wrongly
        // accepted ends the test here.
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
    }
}

TEST(CommandLineTest, UsageNamesTheOptions) {
    // The flags are looked up with their short forms and value names, so the wording of the usage
    // text is checked along with their presence.
    for (const char* flag :
         {"-h, --help", "-v, --version", "--fullscreen", "--windowed", "--size WxH", "--level N", "--check-levels"})
        EXPECT_NE(CommandLine::Usage().find(flag), std::string::npos) << flag;
    // The rule for an autoplay range that starts on a locked level.
    EXPECT_NE(CommandLine::Usage().find("led into"), std::string::npos);
}

TEST(CommandLineTest, ProgramExitStatuses) {
    auto help = RunWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);

    auto version = RunWith({"-v"});
    EXPECT_EQ(version.status, 0);
    // A search from the back that may only match at position 0 is a test for how the text starts.
    // What follows "assets: " depends on where the program runs, so it is left open.
    EXPECT_EQ(version.out.rfind(std::string("haulway ") + HAULWAY_VERSION + "\nassets: ", 0), 0u) << version.out;

    // A mistake is answered in one line naming it, and a hint where the options are.
    auto bad = RunWith({"--headless", "--speed", "3"});
    // Status 2 is for a mistake in the command line itself; trouble met later, such as an asset
    // folder that is not there, ends with 1.
    EXPECT_EQ(bad.status, 2);
    // Compared whole, so anything extra on the error stream fails too. Only the flag is named, not
    // the "3" after it, so the first mistake is the one reported.
    EXPECT_EQ(bad.err, "haulway: unknown option '--speed'\nTry 'haulway --help' for the options.\n");

    // These mistakes are also tried on the parser alone; here the point is that its error reaches
    // the error stream and turns into status 2.
    const std::pair<std::vector<std::string>, const char*> mistakes[] = {
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--headless", "--autoplay", "--levels", "0-3"}, "--levels"},
        {{"--headless", "--autoplay", "--levels", "5-2"}, "--levels"},
        {{"--headless", "--autoplay", "--levels", "x"}, "--levels"},
        {{"--headless", "--levels", "2"}, "only goes with --autoplay"},
    };
    for (const auto& [args, message] : mistakes) {
        SCOPED_TRACE(Shown(args));
        auto run = RunWith(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'haulway --help'"), std::string::npos) << run.err;
        // The full usage text would bury the one line that names the mistake, so it must not be
        // printed along with it.
        EXPECT_EQ(run.err.find("usage: haulway"), std::string::npos) << run.err;
    }

    // A program built without the window: say so, name the way that works, and fail.
    auto windowed = RunWith({"--frames", "1"});
    // Only a status other than 0 is asked for, as the message that points to --headless matters
    // more here than the exact number.
    EXPECT_NE(windowed.status, 0);
    EXPECT_NE(windowed.err.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace hw::test
