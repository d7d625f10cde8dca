#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace hw {

// Looks up an environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment; HOME falls back to the account's home folder when unset.
std::optional<std::string> SystemEnv(const char* name);

// Where the player's progress lives: `dataDirOverride` (the --data-dir value) when given, else
// $XDG_DATA_HOME/haulway, else ~/.local/share/haulway.
std::filesystem::path SaveDirectory(const std::optional<std::string>& dataDirOverride = std::nullopt,
                                    const EnvLookup& env = SystemEnv);

// Where the engine log goes: `logDirOverride` when given, else $XDG_STATE_HOME/haulway, else
// ~/.local/state/haulway.
std::filesystem::path LogDirectory(const std::optional<std::string>& logDirOverride = std::nullopt,
                                   const EnvLookup& env = SystemEnv);

// Where the player's own configuration files go (a gamepad mapping file): `configDirOverride`
// when given, else $XDG_CONFIG_HOME/haulway, else ~/.config/haulway.
std::filesystem::path ConfigDirectory(const std::optional<std::string>& configDirOverride = std::nullopt,
                                      const EnvLookup& env = SystemEnv);

// The save file inside a save directory.
std::filesystem::path PrefsFile(const std::filesystem::path& saveDirectory);

}  // namespace hw
