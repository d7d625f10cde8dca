#pragma once
#include <string>

namespace hw {

// Where the game's asset folder is: named by --assets, else installed beside the program
// (`<prefix>/bin/haulway` reads `<prefix>/share/haulway`), else the source tree it was built
// from. A copied or installed game so runs wherever it is put; a build runs from its checkout.
struct AssetLocation {
    std::string dir;     // the asset root
    std::string source;  // how it was found, for --version and the log

    // `flagDir`: the --assets value ("" when not given); `programPath`: the running program.
    // `buildTreeDir`: the checkout's assets, the last resort.
    static AssetLocation Find(const std::string& flagDir, const std::string& programPath,
                              const std::string& buildTreeDir);
    // The running program's own file (from the kernel, else `argv0` as given).
    static std::string ProgramPath(const char* argv0);
    // True when `dir` holds the game's scenes.
    static bool HoldsAssets(const std::string& dir);
};

}  // namespace hw
