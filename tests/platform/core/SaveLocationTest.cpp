/*
 * Checks which folders are chosen for saves, logs and settings, given an optional override and a
 * set of environment variables. Each table row at the end supplies both inputs and the three
 * expected paths, and one parameterized test body runs once per row. The variables come from the
 * row's own map through a lookup function, so the machine's real environment plays no part in the
 * lookup.
 */
#include "platform/core/SaveLocation.h"

#include <gtest/gtest.h>

#include <map>

namespace hw {
namespace {

struct LocationCase {
    const char* name;
    // No override (nullopt) and an empty one are separate inputs, though both must fall through to
    // the environment.
    std::optional<std::string> override;
    std::map<std::string, std::string> env;
    std::string saveDir;
    std::string logDir;
    std::string configDir;
};

class SaveLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SaveLocationTest, PicksTheFirstUsableSource) {
    const LocationCase& c = GetParam();
    // An unset variable gives nullopt, while one set to nothing gives an empty string, so rows can
    // test the two apart.
    EnvLookup env = [&](const char* name) -> std::optional<std::string> {
        auto it = c.env.find(name);
        if (it == c.env.end()) return std::nullopt;
        return it->second;
    };
    // Paths compare element by element without touching the disk, so "./.local" would not equal
    // ".local".
    EXPECT_EQ(SaveDirectory(c.override, env), std::filesystem::path(c.saveDir));
    EXPECT_EQ(LogDirectory(c.override, env), std::filesystem::path(c.logDir));
    EXPECT_EQ(ConfigDirectory(c.override, env), std::filesystem::path(c.configDir));
}

const std::map<std::string, std::string> HomeOnly = {{"HOME", "/home/pat"}};
const std::map<std::string, std::string> Xdg = {
    {"HOME", "/home/pat"}, {"XDG_DATA_HOME", "/data"}, {"XDG_STATE_HOME", "/state"}, {"XDG_CONFIG_HOME", "/config"}};

// A non-empty override serves all three folders unchanged, with no "haulway" added. An XDG value
// counts only when absolute: "data" is passed over and HOME gives
// "/home/pat/.local/share/haulway". Row names become part of the test names, so they must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sources, SaveLocationTest,
    ::testing::Values(
        LocationCase{"OverrideWins", "/tmp/run1", Xdg, "/tmp/run1", "/tmp/run1", "/tmp/run1"},
        LocationCase{"RelativeOverrideKept", "saves", Xdg, "saves", "saves", "saves"},
        LocationCase{"EmptyOverrideIgnored", "", Xdg, "/data/haulway", "/state/haulway", "/config/haulway"},
        LocationCase{"XdgVariables", std::nullopt, Xdg, "/data/haulway", "/state/haulway", "/config/haulway"},
        LocationCase{"HomeFallback", std::nullopt, HomeOnly, "/home/pat/.local/share/haulway",
                     "/home/pat/.local/state/haulway", "/home/pat/.config/haulway"},
        LocationCase{"EmptyXdgIgnored",
                     std::nullopt,
                     {{"HOME", "/home/pat"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}, {"XDG_CONFIG_HOME", ""}},
                     "/home/pat/.local/share/haulway",
                     "/home/pat/.local/state/haulway",
                     "/home/pat/.config/haulway"},
        LocationCase{"RelativeXdgIgnored",
                     std::nullopt,
                     {{"HOME", "/home/pat"},
                      {"XDG_DATA_HOME", "data"},
                      {"XDG_STATE_HOME", "./state"},
                      {"XDG_CONFIG_HOME", "cfg"}},
                     "/home/pat/.local/share/haulway",
                     "/home/pat/.local/state/haulway",
                     "/home/pat/.config/haulway"},
        LocationCase{
            "NothingSet", std::nullopt, {}, "./.local/share/haulway", "./.local/state/haulway", "./.config/haulway"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hw
