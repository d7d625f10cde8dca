#pragma once
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"

#include <cstddef>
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
    Saving,       // written to the save file
    ReadOnly,     // read from the save file, which cannot be written: progress is not saved
    MemoryOnly,   // no save file could be used: the session starts empty and nothing is saved
};

// Something the player must be told about the save, on screen (the log has the details).
struct SaveNotice {
    std::string heading;
    std::string text;
};

// The player's progress in one SQLite file. Reads come from an in-memory cache; the writes of a
// frame are queued and committed as one transaction at EndFrame() (WAL, synchronous=FULL), so a
// crash loses at most the frame in flight. Main thread only: a commit measured about 0.15 ms
// median and 0.3 ms at the 99th percentile (bench_prefs), inside the 1 ms a frame allows it, so
// there is no writer thread. Only frames that changed something commit at all.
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
    // Writes queued but not yet on disk (they stay queued while the disk refuses them).
    std::size_t PendingWrites() const { return pending.size(); }
    // What the player has not been shown yet, oldest first; each notice is handed out once.
    std::vector<SaveNotice> TakeNotices();

private:
    struct KeyHash {
        using is_transparent = void;   // lets a string_view key find without building a string
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Cache = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;
    // Key -> value to write, or nullopt to delete it.
    using Pending = std::map<std::string, std::optional<PrefValue>, std::less<>>;

    SqlitePrefsStore(sqlite3* db, std::string path, SaveMode mode, Cache cache, Log& log);
    void Set(std::string_view key, PrefValue value);
    bool Commit();
    std::string WritePending();   // "" on success, else why the disk refused

    Log& log;
    std::string path;
    sqlite3* db;
    SaveMode mode;
    std::string folderProblem;
    bool writeFailing = false;   // the failure was reported; stay quiet until a commit succeeds
    std::vector<SaveNotice> notices;
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* rollbackStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    Cache cache;
    Pending pending;
};

}  // namespace hw
