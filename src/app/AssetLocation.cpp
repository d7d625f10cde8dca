/*
 * Picks the asset root by probing the file system, keeping no state; Find takes ProgramPath's
 * result as an argument and tests the installed folder before the build tree.
 */
#include "app/AssetLocation.h"

#include <filesystem>
#include <system_error>

namespace hw {

namespace fs = std::filesystem;

bool AssetLocation::HoldsAssets(const std::string& dir) {
    std::error_code ec;
    // An empty name would probe the working directory, so it is refused first; with `ec`, a failed
    // lookup gives false instead of throwing.
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / "scenes" / "gameplay.json", ec);
}

std::string AssetLocation::ProgramPath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.string();
    if (!argv0 || !*argv0) return {};
    // Resolves against the working directory, so a bare name found through PATH comes out wrong
    // here.
    fs::path given = fs::absolute(argv0, ec);
    return ec ? std::string(argv0) : given.lexically_normal().string();
}

AssetLocation AssetLocation::Find(const std::string& flagDir, const std::string& programPath,
                                  const std::string& buildTreeDir) {
    // Taken unchecked, so a mistyped folder is not silently replaced by another.
    if (!flagDir.empty()) return {flagDir, "--assets"};
    if (!programPath.empty()) {
        // /opt/bin/haulway gives /opt/bin/../share/haulway, normalized to /opt/share/haulway.
        fs::path installed = (fs::path(programPath).parent_path() / ".." / "share" / "haulway").lexically_normal();
        if (HoldsAssets(installed.string())) return {installed.string(), "installed beside the program"};
    }
    // The checkout the program was built from; when it has gone, the boot names the folder.
    return {buildTreeDir, HoldsAssets(buildTreeDir) ? "the build's source tree" : "the build's source tree (missing)"};
}

}  // namespace hw
