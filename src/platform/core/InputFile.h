#pragma once
#include <cstddef>
#include <string>

namespace hw {

// Reads files the game is handed from outside (scenes, levels, settings, scripts): only a
// regular file, and only up to a size, so a directory, a pipe or /dev/zero is refused at once
// instead of read without end. The descriptor is close-on-exec.
class InputFile {
public:
    // Scene, level, template and settings files; the largest shipped one is about half a megabyte.
    static constexpr size_t MaxJsonBytes = 32u << 20;
    // Scenario scripts.
    static constexpr size_t MaxScriptBytes = 4u << 20;

    // Reads the whole of `path` into `out`. Returns "" on success, else what is wrong with the
    // file ("is a directory", "is not a regular file", "is larger than ...", "cannot be opened: ...").
    static std::string Read(const std::string& path, size_t maxBytes, std::string& out);
};

}  // namespace hw
