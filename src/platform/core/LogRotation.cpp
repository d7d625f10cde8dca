/*
 * Shifts numbered log files up by one so that the current name becomes free. With `keep` 3, `.3`
 * is removed, `.2` becomes `.3`, `.1` becomes `.2` and the log itself becomes `.1`. It stops at
 * the first error, leaving the moves already made in place.
 */
#include "platform/core/LogRotation.h"

#include <system_error>

namespace hw {

namespace fs = std::filesystem;

std::string LogRotation::Rotate(const fs::path& file, int keep) {
    std::error_code ec;
    // The link itself is checked, not its target, so a dangling link is moved too.
    if (keep < 1 || !fs::exists(fs::symlink_status(file, ec))) return {};
    auto numbered = [&file](int n) { return fs::path(file.string() + "." + std::to_string(n)); };
    fs::remove(numbered(keep), ec);
    if (ec) return "cannot remove the oldest log " + numbered(keep).string() + ": " + ec.message();
    // Runs from the highest number down, so each target name has already been vacated. Gaps in the
    // numbering are skipped.
    for (int n = keep - 1; n >= 1; --n) {
        if (!fs::exists(fs::symlink_status(numbered(n), ec))) continue;
        fs::rename(numbered(n), numbered(n + 1), ec);
        if (ec) return "cannot move the log " + numbered(n).string() + " aside: " + ec.message();
    }
    fs::rename(file, numbered(1), ec);
    if (ec) return "cannot move the log " + file.string() + " aside: " + ec.message();
    return {};
}

}  // namespace hw
