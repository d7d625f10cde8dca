#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include <cstdio>

namespace hw {

// The engine's diagnostic log. Lines go to a log file and, when verbose, to stderr;
// the player never sees them. Tests capture every line written.
class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Opens (appends to) the log file; a file that cannot be opened only costs the file output.
    bool OpenFile(const std::string& path);
    void SetVerbose(bool on) { verbose = on; }
    // Keeps every line in memory (for tests and scenario `expect log`).
    void SetCapture(bool on);

    void Info(std::string_view line);
    void Warn(std::string_view line);
    void Error(std::string_view line);

    // Captured lines since capture was switched on (or since ClearCaptured).
    std::vector<std::string> Captured() const;
    bool Contains(std::string_view text) const;
    // Lines written so far, of every level: a cheap way to tell whether anything was logged.
    uint64_t Lines() const { return lines.load(std::memory_order_relaxed); }
    void ClearCaptured();

private:
    void Write(const char* level, std::string_view line);

    mutable std::mutex mutex;  // the ad network thread may log too
    std::FILE* file = nullptr;
    bool verbose = false;
    bool capture = false;
    std::vector<std::string> captured;
    std::atomic<uint64_t> lines{0};
};

}  // namespace hw
