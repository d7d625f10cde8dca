#pragma once
#include <optional>
#include <string>
#include <utility>

namespace hw {

// What the command line asks of the program.
struct AppOptions {
    bool headless = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool checkLevels = false;                       // --check-levels: check every level, then exit
    bool checkLayout = false;                       // --check-layout: check every panel at every window size, then exit
    bool stateHash = false;                         // --state-hash: print the fingerprint of the state at the end
    std::optional<std::string> dataDir;             // --data-dir: where the save (and log) go
    std::optional<std::string> settingsFile;        // --settings: instead of <assets>/settings.json
    std::optional<std::string> scriptFile;          // --script: a scenario script to run
    std::optional<long> frames;                     // --frames: run this many frames, then quit
    std::optional<std::string> screenshotFile;      // --screenshot: the window's frame `frames` as a PNG
    std::optional<std::string> galleryDir;          // --gallery: the fixed set of screenshots into this folder
    std::optional<int> level;                       // --level: start straight in this level (1 to 30)
    std::string assetsDir;                          // --assets: the asset root ("" until found: see AssetLocation)
    std::string assetsSource;                       // how the asset root was found, for --version and the log
    std::optional<std::pair<int, int>> windowSize;  // --size WxH: the window's size for this run
    std::optional<bool> fullscreen;                 // --fullscreen / --windowed: for this run
    bool autoplay = false;                          // --autoplay: play the game through by autopilot
    std::optional<std::pair<int, int>> autoplayLevels;  // --levels A-B (or N): the levels to autoplay
    std::optional<double> autoplaySpare;                // --spare PCT: a level passes only with PCT % of its time left
    std::optional<double> autoplaySwerve;  // --swerve S: swerve off the road S s after loading, then revive
    bool autoplayCareful = false;          // --driver careful: a first-time keyboard player drives, not the autopilot
    bool autoplayDriverSet = false;        // --driver was given
};

}  // namespace hw
