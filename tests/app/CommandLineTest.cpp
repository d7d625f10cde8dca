#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/AppTestSupport.h"

namespace hw::test {
namespace {

struct GoodCase {
    std::vector<std::string> args;
    bool headless, verbose;
    const char* dataDir;  // nullptr: not given
    const char* settings;
    const char* script;
    long frames;         // -1: not given
    const char* assets;  // nullptr: the default
};

TEST(CommandLineTest, GoodCommandLinesFillTheOptions) {
    const GoodCase cases[] = {
        {{}, false, false, nullptr, nullptr, nullptr, -1, nullptr},
        {{"--headless"}, true, false, nullptr, nullptr, nullptr, -1, nullptr},
        {{"--headless", "--frames", "120", "--verbose"}, true, true, nullptr, nullptr, nullptr, 120, nullptr},
        {{"--frames=0", "--headless"}, true, false, nullptr, nullptr, nullptr, 0, nullptr},
        {{"--headless", "--data-dir", "/tmp/save", "--settings", "s.json", "--script", "a.hws", "--assets", "/a"},
         true,
         false,
         "/tmp/save",
         "s.json",
         "a.hws",
         -1,
         "/a"},
        {{"--data-dir=/d", "--assets=/x"}, false, false, "/d", nullptr, nullptr, -1, "/x"},
        // The last of a repeated flag wins, as with most programs.
        {{"--frames", "5", "--frames", "7"}, false, false, nullptr, nullptr, nullptr, 7, nullptr},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        auto r = CommandLine::Parse(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.headless, c.headless);
        EXPECT_EQ(r.options.verbose, c.verbose);
        EXPECT_EQ(r.options.dataDir.value_or("<none>"), c.dataDir ? c.dataDir : "<none>");
        EXPECT_EQ(r.options.settingsFile.value_or("<none>"), c.settings ? c.settings : "<none>");
        EXPECT_EQ(r.options.scriptFile.value_or("<none>"), c.script ? c.script : "<none>");
        EXPECT_EQ(r.options.frames.value_or(-1), c.frames);
        // Not given: found later from where the program is (see AssetLocation).
        EXPECT_EQ(r.options.assetsDir, c.assets ? c.assets : "");
    }
}

TEST(CommandLineTest, BadCommandLinesNameTheProblem) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--full-screen"}, "unknown option '--full-screen'"},
        {{"-x"}, "unknown option '-x'"},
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
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        auto r = CommandLine::Parse(args);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
    }
}

// The gallery never plays on the player's own save, and always at the size its pictures have.
TEST(CommandLineTest, GalleryPlaysAtItsOwnSizeOnASaveInItsFolder) {
    auto r = CommandLine::Parse({"--gallery", "shots"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.galleryDir, "shots");
    EXPECT_EQ(r.options.dataDir, "shots/save");
    EXPECT_EQ(r.options.windowSize, std::make_pair(1280, 720));
    EXPECT_EQ(r.options.fullscreen, false);
    EXPECT_FALSE(r.options.headless);
}

TEST(CommandLineTest, ScreenshotNamesTheFileAndTheFrame) {
    auto r = CommandLine::Parse({"--screenshot=shots/menu.png", "--frames", "90", "--level", "3"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.screenshotFile, "shots/menu.png");
    EXPECT_EQ(r.options.frames, 90);
    EXPECT_FALSE(r.options.headless);
}

TEST(CommandLineTest, WindowFlagsAreForThisRun) {
    struct Case {
        std::vector<std::string> args;
        int width, height;  // -1: not given
        int fullscreen;     // -1: not given, 0 windowed, 1 full screen
    };
    const Case cases[] = {
        {{}, -1, -1, -1},
        {{"--size", "800x600"}, 800, 600, -1},
        {{"--size=2560X1080", "--fullscreen"}, 2560, 1080, 1},
        {{"--fullscreen", "--windowed"}, -1, -1, 0},  // the last one wins
        {{"--windowed", "--level", "3"}, -1, -1, 0},
    };
    for (const auto& c : cases) {
        auto r = CommandLine::Parse(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.windowSize ? r.options.windowSize->first : -1, c.width);
        EXPECT_EQ(r.options.windowSize ? r.options.windowSize->second : -1, c.height);
        EXPECT_EQ(r.options.fullscreen ? int(*r.options.fullscreen) : -1, c.fullscreen);
    }
}

TEST(CommandLineTest, ShortHelpAndVersion) {
    EXPECT_TRUE(CommandLine::Parse({"-h"}).options.help);
    EXPECT_TRUE(CommandLine::Parse({"-v"}).options.version);
    EXPECT_FALSE(CommandLine::Parse({"-hv"}).ok());  // no bundled short flags
    for (const char* flag :
         {"-h, --help", "-v, --version", "--fullscreen", "--windowed", "--size WxH", "--level N", "--check-levels"})
        EXPECT_NE(CommandLine::Usage().find(flag), std::string::npos) << flag;
}

TEST(CommandLineTest, HelpAndVersionWinOverEverythingElse) {
    auto r = CommandLine::Parse({"--help", "--frames", "10", "--script", "x.hws"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.help);
}

TEST(CommandLineTest, ProgramExitStatuses) {
    auto help = RunWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);

    auto version = RunWith({"-v"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(std::string("haulway ") + HAULWAY_VERSION + "\nassets: ", 0), 0u) << version.out;

    // A mistake is answered in one line naming it, and a hint where the options are.
    auto bad = RunWith({"--headless", "--speed", "3"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "haulway: unknown option '--speed'\nTry 'haulway --help' for the options.\n");

    auto missing = RunWith({"--headless", "--frames"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--frames needs a value"), std::string::npos);
    EXPECT_EQ(missing.err.find("usage: haulway"), std::string::npos);

    // A program built without the window: say so, name the way that works, and fail.
    auto windowed = RunWith({"--frames", "1"});
    EXPECT_NE(windowed.status, 0);
    EXPECT_NE(windowed.err.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace hw::test
