#pragma once
#include <optional>
#include <string>

namespace hw {

// What the command line asks of the program.
struct AppOptions {
    bool headless = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool checkLevels = false;                  // --check-levels: check every level, then exit
    std::optional<std::string> dataDir;        // --data-dir: where the save (and log) go
    std::optional<std::string> settingsFile;   // --settings: instead of <assets>/settings.json
    std::optional<std::string> scriptFile;     // --script: a scenario script to run
    std::optional<long> frames;                // --frames: run this many frames, then quit
    std::optional<int> level;                  // --level: start straight in this level (1 to 30)
    std::string assetsDir;                     // --assets: the asset root
};

}  // namespace hw
