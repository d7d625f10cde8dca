#pragma once
#include <filesystem>
#include <string>

namespace hw {

// Each start of the game writes a log of its own: the previous ones move aside as
// `NAME.1` (the last start), `NAME.2`, ... and the oldest beyond `keep` is removed, so a
// player's folder never grows without end and the last few starts can still be read.
struct LogRotation {
    // Moves `file` and its older copies one step back; "" when done, else what went wrong
    // (the game then still writes its log, appending to the file as it is).
    static std::string Rotate(const std::filesystem::path& file, int keep);
    static constexpr int Kept = 5;
};

}  // namespace hw
