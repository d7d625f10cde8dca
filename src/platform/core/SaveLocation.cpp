#include "platform/core/SaveLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace hw {
namespace {

// $<xdgVariable>/haulway, or ~/<fallback>/haulway when the variable is unset, empty or relative
// (relative values are to be ignored, so a stray setting cannot scatter saves around the disk).
std::filesystem::path XdgDirectory(const std::optional<std::string>& override, const EnvLookup& env,
                                   const char* xdgVariable, const char* fallback) {
    if (override && !override->empty()) return *override;
    if (auto base = env(xdgVariable); base && !base->empty() && std::filesystem::path(*base).is_absolute())
        return std::filesystem::path(*base) / "haulway";
    std::filesystem::path home = ".";  // no home at all: keep it next to the game
    if (auto value = env("HOME"); value && !value->empty()) home = *value;
    return home / fallback / "haulway";
}

}  // namespace

std::optional<std::string> SystemEnv(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    if (std::string_view(name) == "HOME") {
        if (const passwd* account = getpwuid(getuid()); account && account->pw_dir) return std::string(account->pw_dir);
    }
    return std::nullopt;
}

std::filesystem::path SaveDirectory(const std::optional<std::string>& dataDirOverride, const EnvLookup& env) {
    return XdgDirectory(dataDirOverride, env, "XDG_DATA_HOME", ".local/share");
}

std::filesystem::path LogDirectory(const std::optional<std::string>& logDirOverride, const EnvLookup& env) {
    return XdgDirectory(logDirOverride, env, "XDG_STATE_HOME", ".local/state");
}

std::filesystem::path ConfigDirectory(const std::optional<std::string>& configDirOverride, const EnvLookup& env) {
    return XdgDirectory(configDirOverride, env, "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path PrefsFile(const std::filesystem::path& saveDirectory) { return saveDirectory / "prefs.db"; }

}  // namespace hw
