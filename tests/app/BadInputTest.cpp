// Bad input from every door of the program: flags, settings, scripts and level files. Each
// gets a clear message and a non-zero exit, except a setting at fault, which costs only its own
// key; never a crash, a hang, an internal error or a silent success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/CommandLine.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;

// DeepJson(3) gives [[[]]]. The brackets balance, so the text is valid JSON and its depth is the
// only thing a reader can object to.
std::string DeepJson(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// One command line and what it must lead to. The status defaults to 1, for input that fails once
// the flags have been understood; rows with a mistake in the flags themselves set 2, and rows
// where the game plays on with a default set 0.
struct BadInput {
    const char* what;
    std::vector<std::string> args;  // after the scratch save's --data-dir; {DIR} is the scratch folder
    const char* message;            // in stdout or stderr
    int status = 1;
};

// Googletest makes a new fixture for each test, so the two folders are fresh per test, but the
// rows of a table inside one test share them. File names written to the scratch folder must
// therefore differ from row to row.
class BadInputTest : public ::testing::Test {
protected:
    ScratchDir scratch{"badinput"};
    ScratchDir data{"badinput-data"};

    // A settings file: the game's own with `key` set to `value` (raw JSON text, so it may be
    // what no parser would write).
    std::string Settings(const std::string& name, const std::string& key, const std::string& value) {
        nlohmann::json doc;
        std::ifstream(CommandLine::DefaultAssetsDir() + "/settings.json") >> doc;
        // The value first goes in as a marker string and is swapped in the dumped text afterwards.
        // Setting it through the library would not work for something like 1e400, which no double
        // can hold.
        doc[key] = "@value@";
        std::string text = doc.dump();
        // The 9 characters are the marker's 7 plus its two quotes. Taking the quotes out as well
        // lets the value land as a bare number, an array or, when it brings its own quotes, a
        // string.
        text.replace(text.find("\"@value@\""), 9, value);
        return scratch.Write(name, text);
    }

    // A copy of the game's assets with level 1's file replaced by `text`.
    std::string AssetsWithLevel1(const std::string& name, const std::string& text) {
        std::string dir = scratch.File(name);
        // Each call needs a name not used before, since this copy has no overwrite option and
        // throws on a file that already exists. Working on a full copy keeps the game's own level
        // 1 as it is.
        fs::copy(CommandLine::DefaultAssetsDir(), dir, fs::copy_options::recursive);
        std::ofstream(dir + "/levels/level_01.json", std::ios::trunc) << text;
        return dir;
    }

    AppRun Run(std::vector<std::string> args) {
        // The table is written with a placeholder because the scratch path is only known at run
        // time. Only the first {DIR} in an argument is replaced, and 5 is its length.
        for (auto& a : args)
            if (auto at = a.find("{DIR}"); at != std::string::npos) a.replace(at, 5, scratch.path);
        // Put in front so that the row's own arguments stay together and in order. It also keeps
        // these runs away from a player's real save.
        args.insert(args.begin(), {"--data-dir", data.path});
        return RunWith(args);
    }
};

TEST_F(BadInputTest, EachIsAClearMessageAndANonZeroExit) {
    fs::create_directories(scratch.File("folder"));
    // 5000 levels are far past the 256 that the expected message names as the deepest nesting
    // allowed.
    const std::string nested = Settings("nested.json", "deep", DeepJson(5000));
    // Well-formed JSON, but above the largest double (about 1.8e308), so the reading itself must
    // fail and the program stops with status 1.
    const std::string huge = Settings("huge.json", "fixedStepHz", "1e400");
    const std::string wrongType = Settings("type.json", "fixedStepHz", "\"fast\"");
    // This one still fits in a double, so the file reads well and only the 30 to 1000 range check
    // objects. The run then goes on at 120 with status 0, unlike the 1e400 case.
    const std::string tooFast = Settings("fast.json", "fixedStepHz", "1e308");
    // The text breaks off after the colon, where a value has to follow.
    scratch.Write("broken.json", "{ \"applicationId\": ");
    auto script = [&](const std::string& name, const std::string& text) { return scratch.Write(name, text); };
    const std::string deepLevel =
        AssetsWithLevel1("deep-level", R"({"name": "L", "children": )" + DeepJson(20000) + "}");
    // The number sits in a level file here, to show that the range rule for doubles holds for
    // levels as it does for settings.
    const std::string numberLevel = AssetsWithLevel1("number-level", R"({"name": "L", "position": [1e400, 0, 0]})");

    // The made files are named by the full path their helper returned, the others through {DIR}.
    // Rows that would otherwise start the game and run on carry a small frame count, so a row that
    // is wrongly accepted still ends.
    const BadInput cases[] = {
        // Flags.
        {"an unknown flag", {"--frobnicate"}, "unknown option '--frobnicate'", 2},
        {"frames that are not a count", {"--headless", "--frames", "-1"}, "--frames expects a whole number", 2},
        {"frames beyond the limit", {"--headless", "--frames", "1e9"}, "--frames expects a whole number", 2},
        {"a level that does not exist",
         {"--headless", "--level", "99"},
         "--level expects a level number from 1 to 30",
         2},
        {"an asset folder that does not exist",
         {"--headless", "--assets", "/nonexistent/assets", "--frames", "1"},
         "asset folder /nonexistent/assets: not found"},
        // Settings.
        {"settings from a device",
         {"--headless", "--settings", "/dev/zero", "--frames", "1"},
         "settings file /dev/zero: is not a regular file"},
        {"settings that are a folder", {"--headless", "--settings", "{DIR}/folder", "--frames", "1"}, "is a directory"},
        {"settings that are missing",
         {"--headless", "--settings", "{DIR}/none.json", "--frames", "1"},
         "none.json: cannot be opened"},
        {"settings that are not JSON",
         {"--headless", "--settings", "{DIR}/broken.json", "--frames", "1"},
         "broken.json: not valid JSON"},
        {"settings nested without end",
         {"--headless", "--settings", nested, "--frames", "1"},
         "nested.json: nested deeper than 256"},
        {"a setting beyond double range",
         {"--headless", "--settings", huge, "--frames", "1"},
         "huge.json: cannot be read as JSON: a number beyond the range of a double"},
        // A setting at fault keeps its default; the game plays on.
        {"a setting of the wrong type",
         {"--headless", "--settings", wrongType, "--frames", "1"},
         "type.json: key 'fixedStepHz': expected a number from 30 to 1000, got \"fast\"; using 120",
         0},
        {"a setting out of range",
         {"--headless", "--settings", tooFast, "--frames", "1"},
         "fast.json: key 'fixedStepHz': expected a number from 30 to 1000, got 1e+308; using 120",
         0},
        // Scripts.
        {"a script that is a folder", {"--headless", "--script", "{DIR}/folder"}, "is a directory"},
        {"a script from a device", {"--headless", "--script", "/dev/zero"}, "is not a regular file"},
        {"a script that is missing", {"--headless", "--script", "{DIR}/none.hws"}, "cannot be opened"},
        {"a wait without end",
         {"--headless", "--script", script("wait.hws", "wait 1e308\n")},
         "the seconds to wait must be a finite number"},
        {"a key held for years",
         {"--headless", "--script", script("hold.hws", "hold W 1e9\n")},
         "is at most a day of game time"},
        {"a drive for years",
         {"--headless", "--script", script("drive.hws", "drive 1 0 1e9\n")},
         "is at most a day of game time"},
        {"frames without end",
         {"--headless", "--script", script("frames.hws", "frames 2000000000\n")},
         "a day of game time"},
        {"a level beyond int range",
         {"--headless", "--script", script("level.hws", "load MainMenu\nset SelectLevel.CurrentLevel 1e308\n")},
         "SelectLevel.CurrentLevel cannot take the value"},
        {"an unknown command", {"--headless", "--script", script("typo.hws", "wiat 3\n")}, "unknown command 'wiat'"},
        // Level files.
        {"the level check on a level nested without end",
         {"--check-levels", "--assets", deepLevel},
         "level 1: the level file cannot be read"},
        {"the autoplay on a level nested without end",
         {"--headless", "--assets", deepLevel, "--autoplay", "--levels", "1"},
         "nested deeper than 256"},
        {"the autoplay on a level with a number beyond range",
         {"--headless", "--assets", numberLevel, "--autoplay", "--levels", "1"},
         "a number beyond the range of a double"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppRun r = Run(c.args);
        // Both streams are searched together, because a row does not say on which of them its
        // message belongs.
        std::string all = r.out + r.err;
        EXPECT_EQ(r.status, c.status) << all;
        EXPECT_NE(all.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in:\n" << all;
        // A right status and message are not enough: a run that also prints one of these two texts
        // fails its row.
        EXPECT_EQ(all.find("internal error"), std::string::npos) << all;
        EXPECT_EQ(all.find("did not come within"), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace hw::test
