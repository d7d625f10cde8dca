#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Settings.h"

namespace hw {

class Log;

// Reads the game's settings file (assets/settings.json or --settings) once, at boot, into the
// typed Settings the game reads from then on (Engine::config).
class GameSettings {
public:
    // Reads and checks `path`. A file that cannot be read as an object of settings throws
    // BootError naming it. A key of the wrong type or out of range is a warning that names the
    // file, the key and what is allowed, also added to `problems`; that key keeps its default.
    static Settings Read(const std::string& path, Log& log, std::vector<std::string>* problems = nullptr);
    // Checks an already parsed document; `fileName` is only for messages.
    static Settings Check(nlohmann::json doc, const std::string& fileName, Log& log,
                          std::vector<std::string>* problems = nullptr);
};

}  // namespace hw
