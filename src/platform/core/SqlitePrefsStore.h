#pragma once
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/PrefsWriter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hw {

// How a session keeps the player's progress.
enum class SaveMode {
    Saving,      // written to the save file
    ReadOnly,    // read from the save file, which cannot be written: progress is not saved
    MemoryOnly,  // no save file could be used: the session starts empty and nothing is saved
};

// Something the player must be told about the save, on screen (the log has the details).
struct SaveNotice {
    std::string heading;
    std::string text;
};

// The player's progress in one SQLite file. Reads come from an in-memory cache, the one source of
// every value the game reads; the writes of a frame are gathered and, at EndFrame(), handed as one
// batch to a writer thread that commits it (WAL, synchronous=FULL). The frame never waits on the
// disk: a FULL commit took up to 108 ms on a loaded machine. A kill loses at most the batches not
// yet committed. Only frames that changed something hand anything over. Called from the frame
// thread only; the writer thread is PrefsWriter's own.
//
// At each clean start the save is copied to `prefs.db.bak` (older copies move on to .bak.1 and
// .bak.2); a damaged or missing save is replaced from the newest good copy.
class SqlitePrefsStore : public PrefsStore {
public:
    // How many backups of clean starts are kept.
    static constexpr int BackupGenerations = 3;

    // Opens the save at `path` (creating its folder). Never fails: a damaged or missing save is
    // replaced from the newest good backup (or a new save begins) with the damaged file kept
    // aside; a save that cannot be written is played from without saving (ReadOnly); if nothing
    // on disk can be used the session runs from memory. Each step is reported in one log line,
    // and what the player must know in Notices(). `log` must outlive the store.
    static std::unique_ptr<SqlitePrefsStore> Open(const std::string& path, Log& log);

    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;
    // Commits what is still queued (the game is quitting).
    ~SqlitePrefsStore() override;

    int GetInt(std::string_view key, int def = 0) const override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Flush() override;
    void EndFrame() override;
    std::vector<std::pair<std::string, PrefValue>> All() const override;

    // The save file.
    const std::string& Path() const { return path; }
    SaveMode Mode() const { return mode; }
    // True while progress reaches the save file (Mode() is Saving).
    bool IsPersistent() const { return mode == SaveMode::Saving; }
    // Why the save folder could not be created or written (and held no save to play from), or
    // "" when it could.
    const std::string& FolderProblem() const { return folderProblem; }
    // Writes not yet on disk: this frame's and those handed over (they stay queued while the
    // disk refuses them). A key written in several frames may count once for each.
    std::size_t PendingWrites() const;
    // Hands over this frame's writes and waits until everything handed over is on disk (true) or
    // the disk refused it once more (false). For tests and tools; the game never waits.
    bool WaitUntilSaved();
    // Frames handed to the writer so far, and how many of them are on disk (in order: a frame
    // counts as saved only once it and every frame before it are committed).
    std::uint64_t SubmittedBatches() const { return writer ? writer->Submitted() : 0; }
    std::uint64_t SavedBatches() const { return writer ? writer->Saved() : 0; }
    // What the player has not been shown yet, oldest first; each notice is handed out once.
    std::vector<SaveNotice> TakeNotices();
    // Keeps the frame-thread time of every hand-over that had writes, in microseconds, in
    // `sink` (benchmarks); nullptr stops it.
    void TimeHandOvers(std::vector<double>* sink) { handOverTimes = sink; }

private:
    struct KeyHash {
        using is_transparent = void;  // lets a string_view key find without building a string
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Cache = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;
    SqlitePrefsStore(sqlite3* db, std::string path, SaveMode mode, Cache cache, Log& log);
    void Set(std::string_view key, PrefValue value);
    // This frame's writes to the writer (with `wait`, even if it must wait for the queue a moment;
    // without, a busy queue keeps them for the next frame); a refusal the writer met is told once.
    void HandOver(bool wait);

    Log& log;
    std::string path;
    SaveMode mode;
    std::string folderProblem;
    std::vector<SaveNotice> notices;
    Cache cache;
    PrefsWriter::Batch pending;           // this frame's writes
    std::unique_ptr<PrefsWriter> writer;  // while Saving
    std::vector<double>* handOverTimes = nullptr;
};

}  // namespace hw
