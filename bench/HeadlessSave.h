#pragma once
// A scratch save folder for one headless game of a benchmark, and the options that point the
// game at it. The folder is removed with this object: declare it before the game.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/AppOptions.h"
#include "app/CommandLine.h"

namespace hw::bench {

class HeadlessSave {
public:
    // A fresh folder under the system's temporary folder, named after `what` ("autoplay").
    explicit HeadlessSave(const std::string& what) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("haulway-bench-" + what + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~HeadlessSave() {
        if (folder.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    HeadlessSave(const HeadlessSave&) = delete;
    HeadlessSave& operator=(const HeadlessSave&) = delete;

    // False when no folder could be made (the benchmark skips with "no scratch save folder").
    bool Ok() const { return !folder.empty(); }
    const std::string& Folder() const { return folder; }

    // A headless game saving here, reading its assets from `assets` (the game's own folder when
    // null or empty: an unset environment variable passes straight through).
    AppOptions Options(const char* assets = nullptr) const {
        AppOptions options;
        options.headless = true;
        options.dataDir = folder;
        options.assetsDir = assets && *assets ? std::string(assets) : CommandLine::DefaultAssetsDir();
        return options;
    }

private:
    std::string folder;
};

}  // namespace hw::bench
