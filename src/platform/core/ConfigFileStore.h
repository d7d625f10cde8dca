#pragma once
#include <string>

#include "platform/core/DurableFileWriter.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/core/PrefsStore.h"

namespace hw {

class Log;

// The player's own settings (window, volumes, controls) as a small JSON file a person can read
// and edit, kept apart from the progress in the save. Read once at open; written whole, through
// a temporary file renamed into place, so a kill leaves the old file or the new one, never half
// of one. A frame that changed something hands the new file to a writer thread at its end and
// goes on (a volume slider dragged changes it every frame; the disk may take milliseconds);
// Flush waits until it is written, and so does the store's end.
class ConfigFileStore : public PrefsStore {
public:
    // Reads `path` if it is there. A file that cannot be read as settings is moved aside to
    // `path.bad` with a log line, and the defaults apply; it never stops the game.
    ConfigFileStore(std::string path, Log& log);

    int GetInt(std::string_view key, int def = 0) const override { return values.GetInt(key, def); }
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key) const override { return values.GetString(key); }
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override { return values.HasKey(key); }
    void DeleteKey(std::string_view key) override;
    void Flush() override { HandOver(true); }
    void EndFrame() override { HandOver(false); }
    std::vector<std::pair<std::string, PrefValue>> All() const override { return values.All(); }

    const std::string& path() const { return file; }
    // True while every change has reached the file.
    bool saved() const { return !dirty && writer.Written(); }

    // Settings files are a few hundred bytes; anything far larger is not one.
    static constexpr std::size_t MaxFileBytes = 64 * 1024;

private:
    void Read();
    // This frame's changes to the writer (with `wait`, until they are written); a refused
    // write is said once and handed over again.
    void HandOver(bool wait);

    std::string file;
    Log& log;
    MemoryPrefsStore values;
    bool dirty = false;
    bool writeFailedReported = false;
    DurableFileWriter writer;  // last: its thread stops, having written everything, first
};

}  // namespace hw
