/*
 * Sends each line to up to three places: the captured list, the log file and stderr. Info, Warn
 * and Error differ only in the level name they hand to Write, which does all the output under the
 * mutex. The capture functions take the same mutex, so they can't see the list halfway through a
 * change.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <ctime>

namespace hw {

Log::~Log() {
    if (file) std::fclose(file);
}

bool Log::OpenFile(const std::string& path) {
    std::lock_guard lock(mutex);
    // An earlier file is closed first; if the new one fails to open, `file` is null and Write
    // skips it.
    if (file) std::fclose(file);
    // Close-on-exec ("e"): a browser the game starts must not inherit the log.
    file = std::fopen(path.c_str(), "ae");
    return file != nullptr;
}

void Log::SetCapture(bool on) {
    std::lock_guard lock(mutex);
    capture = on;
}

void Log::Info(std::string_view line) { Write("info", line); }
void Log::Warn(std::string_view line) { Write("warn", line); }
void Log::Error(std::string_view line) { Write("error", line); }

void Log::Write(const char* level, std::string_view line) {
    std::lock_guard lock(mutex);
    lines.fetch_add(1, std::memory_order_relaxed);
    // The bare line is captured, without time or level, so Contains can't match on "warn".
    if (capture) captured.emplace_back(line);
    if (file) {
        std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        // A string_view need not end in a zero byte, so its length is passed explicitly.
        std::fprintf(file, "%s [%s] %.*s\n", stamp, level, static_cast<int>(line.size()), line.data());
        // Flushed per line so that a crash doesn't lose lines still in the buffer.
        std::fflush(file);
    }
    if (verbose) std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Log::Captured() const {
    std::lock_guard lock(mutex);
    return captured;
}

bool Log::Contains(std::string_view text) const {
    std::lock_guard lock(mutex);
    for (const auto& l : captured)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::ClearCaptured() {
    std::lock_guard lock(mutex);
    captured.clear();
}

}  // namespace hw
