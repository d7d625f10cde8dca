/*
 * Checks the command line options that go with --autoplay, at two levels. The first two tests hand
 * argument lists straight to CommandLine::Parse and look at the parsed options or the error text.
 * The last one runs the whole program through RunWith, to see that such an error reaches the user
 * as an exit status and a message on stderr. The tables hold one command line per row, and Shown
 * turns it into the trace that names a failing row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/CommandLine.h"

namespace hw::test {
namespace {

// Leaves a space after the last argument too, which does no harm in a trace.
std::string Shown(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += a + " ";
    return s;
}

TEST(AutoplayCommandLineTest, RangesAndTestChecks) {
    // The last two members have defaults, so a row that asks for neither a frame cap nor the
    // careful driver can stop after `swerve`.
    struct Case {
        std::vector<std::string> args;
        int first, last;   // 0: no --levels
        double spare;      // -1: no --spare
        double swerve;     // -1: no --swerve
        long frames = -1;  // -1: no --frames (no cap on the run)
        bool careful = false;
    };
    // Both spellings of a value are covered, "--levels 7" and "--levels=7", and options before as
    // well as after --autoplay. A single level is a range of one: 7 must come back as first 7,
    // last 7.
    const Case cases[] = {
        {{"--headless", "--autoplay"}, 0, 0, -1, -1},
        {{"--autoplay", "--levels", "1-30"}, 1, 30, -1, -1},
        {{"--autoplay", "--levels=7"}, 7, 7, -1, -1},
        {{"--levels", "16-16", "--autoplay"}, 16, 16, -1, -1},
        {{"--autoplay", "--levels", "3", "--spare", "25"}, 3, 3, 25, -1},
        {{"--autoplay", "--swerve", "4.5", "--spare=0"}, 0, 0, 0, 4.5},
        // A frame budget; in the window it also sets the fixed step.
        {{"--autoplay", "--levels", "1", "--frames", "9000"}, 1, 1, -1, -1, 9000},
        {{"--headless", "--autoplay", "--frames=1"}, 0, 0, -1, -1, 1},
        // Who drives: the autopilot unless the careful player is asked for.
        {{"--autoplay", "--driver", "careful", "--levels", "1-30"}, 1, 30, -1, -1, -1, true},
        {{"--autoplay", "--driver=autopilot"}, 0, 0, -1, -1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        auto r = CommandLine::Parse(c.args);
        // An ASSERT leaves the whole test, so the rows after a failing one are not run; the EXPECT
        // checks below let the loop go on.
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.options.autoplay);
        // 0 can mark a missing range because levels start at 1. The optional itself must then be
        // empty, not hold a pair of zeros.
        if (c.first == 0) {
            EXPECT_FALSE(r.options.autoplayLevels);
        } else {
            ASSERT_TRUE(r.options.autoplayLevels);
            EXPECT_EQ(r.options.autoplayLevels->first, c.first);
            EXPECT_EQ(r.options.autoplayLevels->second, c.last);
        }
        // The -1 fallback keeps a missing option apart from a zero one: "--spare=0" must give 0,
        // while a row without --spare gives -1.
        EXPECT_EQ(r.options.autoplaySpare.value_or(-1), c.spare);
        EXPECT_EQ(r.options.autoplaySwerve.value_or(-1), c.swerve);
        EXPECT_EQ(r.options.frames.value_or(-1), c.frames);
        EXPECT_EQ(r.options.autoplayCareful, c.careful);
    }
}

TEST(AutoplayCommandLineTest, BadRangesAndCombinationsNameTheProblem) {
    // Each message is a part of the expected error, so a row can hold just the piece that matters,
    // such as "got '3-'". The range rows go just past both ends (0 and 31), backwards, and through
    // malformed text; the others cover missing values, options without --autoplay, values out of
    // range and options that exclude each other.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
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
        // Stops here if the line was accepted, since there would be no error text to search.
        ASSERT_FALSE(r.ok());
        // The full error is printed on a mismatch, as find alone would only report a position.
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
    }
}

TEST(AutoplayCommandLineTest, ABadRangeExitsTwoWithAHint) {
    // One range outside the levels, one backwards and one that is no number, so three different
    // parse errors must end the same way.
    for (const char* range : {"0-3", "5-2", "x"}) {
        SCOPED_TRACE(range);
        auto run = RunWith({"--headless", "--autoplay", "--levels", range});
        // Status 2 stands for a command line error here; the message must name the option and
        // point to the help.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--levels"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'haulway --help'"), std::string::npos) << run.err;
    }
    // A well-formed range still fails without --autoplay, with the same status.
    auto alone = RunWith({"--headless", "--levels", "2"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("only goes with --autoplay"), std::string::npos);
    // The usage tells the rule for a range that starts on a locked level.
    EXPECT_NE(CommandLine::Usage().find("led into"), std::string::npos);
}

}  // namespace
}  // namespace hw::test
