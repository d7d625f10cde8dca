#include "platform/core/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace hw {
namespace {

namespace fs = std::filesystem;

// One row per key; exactly one of the two value columns is set, so an int and a string under
// the same key cannot both be stored.
constexpr const char* CreateTableSql =
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") STRICT;"
    "PRAGMA user_version=1;";

// How long a second copy of the game waits for the save before running without it.
constexpr int BusyTimeoutMs = 1000;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

enum class LoadStatus { Ok, Damaged, Unavailable };

// A save file opened and checked, or why it could not be.
struct Loaded {
    LoadStatus status = LoadStatus::Damaged;
    std::string reason;
    DbPtr db;
    std::vector<std::pair<std::string, PrefValue>> rows;
    std::vector<std::string> warnings;   // odd but usable values
};

// Contention and lack of memory say nothing about the file itself; every other failure
// means the file cannot serve as a save.
LoadStatus Classify(int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM)
        return LoadStatus::Unavailable;
    return LoadStatus::Damaged;
}

Loaded Fail(Loaded&& out, int rc, std::string reason) {
    out.status = Classify(rc);
    out.reason = std::move(reason);
    return std::move(out);
}

std::string ErrorText(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    return msg ? msg : sqlite3_errstr(rc);
}

// Runs statements whose results are not needed; SQLITE_OK or the error code.
int Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
}

// Runs one statement and returns its first column of the first row in `value`.
int QueryText(sqlite3* db, const char* sql, std::string& value, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(raw, 0);
            value = text ? reinterpret_cast<const char*>(text) : "";
            return SQLITE_OK;
        }
        if (rc == SQLITE_DONE) {
            value.clear();
            return SQLITE_OK;
        }
    }
    error = ErrorText(db, rc);
    return rc;
}

// Opens an existing save and checks it from end to end: the header, every page, and the table.
Loaded TryLoad(const std::string& path) {
    Loaded out;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    out.db.reset(raw);
    if (rc != SQLITE_OK) return Fail(std::move(out), rc, ErrorText(raw, rc));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    // Until the file has passed its check, closing must not fold the journal into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string error;
    std::string mode;
    // Exclusive before the first read: the journal index lives in this process (no -shm file to
    // go stale) and a second copy of the game cannot write the same save.
    if ((rc = Exec(raw, "PRAGMA locking_mode=EXCLUSIVE", error)) != SQLITE_OK ||
        (rc = QueryText(raw, "PRAGMA journal_mode=WAL", mode, error)) != SQLITE_OK)
        return Fail(std::move(out), rc, error);
    if (mode != "wal") return Fail(std::move(out), SQLITE_CANTOPEN, "cannot switch it to WAL mode");
    if ((rc = Exec(raw, "PRAGMA synchronous=FULL", error)) != SQLITE_OK) return Fail(std::move(out), rc, error);

    std::string verdict;
    if ((rc = QueryText(raw, "PRAGMA integrity_check(1)", verdict, error)) != SQLITE_OK)
        return Fail(std::move(out), rc, error);
    if (verdict != "ok") return Fail(std::move(out), SQLITE_CORRUPT, "integrity check: " + verdict);

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(raw, "SELECT key, int_value, text_value FROM prefs", -1, &select, nullptr);
    StmtPtr stmt(select);
    if (rc != SQLITE_OK) return Fail(std::move(out), rc, "no table of saved values: " + ErrorText(raw, rc));
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string keyText(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        if (sqlite3_column_type(select, 1) == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(select, 1);
            sqlite3_int64 clamped = std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX);
            if (clamped != value)
                out.warnings.push_back("saved value of \"" + keyText + "\" (" + std::to_string(value) +
                                       ") is out of range; it reads as " + std::to_string(clamped));
            out.rows.emplace_back(std::move(keyText), static_cast<int>(clamped));
        } else {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            out.rows.emplace_back(std::move(keyText),
                                  std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 2))));
        }
    }
    if (rc != SQLITE_DONE) return Fail(std::move(out), rc, ErrorText(raw, rc));
    out.status = LoadStatus::Ok;
    return out;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Makes a rename in `path`'s folder durable.
void SyncFolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string RenameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? ec.message() : std::string();
}

std::string LocalTime(std::time_t when, const char* format) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

std::string ModifiedTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "an unknown time";
    return LocalTime(info.st_mtime, "%Y-%m-%d %H:%M:%S");
}

uint32_t BigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// Why the journal beside the save cannot be one, or "" when it looks sound (or is absent).
// SQLite silently ignores a journal with a bad header; we want to say so and keep it aside.
std::string CheckJournal(const std::string& walPath) {
    std::error_code ec;
    if (!fs::is_regular_file(walPath, ec)) return {};
    const auto size = fs::file_size(walPath, ec);
    if (ec || size == 0) return {};
    std::array<unsigned char, 32> header{};
    std::ifstream in(walPath, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in.gcount() < static_cast<std::streamsize>(header.size())) return "shorter than a journal header";
    const uint32_t magic = BigEndian32(&header[0]);
    if (magic != 0x377f0682 && magic != 0x377f0683) return "not a journal";
    if (BigEndian32(&header[4]) != 3007000) return "unknown journal version";
    const uint32_t pageSize = BigEndian32(&header[8]);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return "bad page size";
    // The header checksum: pairs of 32-bit words, big-endian when the magic's low bit is set.
    const bool bigEndian = magic & 1;
    uint32_t s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < 24; i += 8) {
        uint32_t x0 = BigEndian32(&header[i]), x1 = BigEndian32(&header[i + 4]);
        if (!bigEndian) {
            x0 = __builtin_bswap32(x0);
            x1 = __builtin_bswap32(x1);
        }
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
    if (s1 != BigEndian32(&header[24]) || s2 != BigEndian32(&header[28])) return "bad header checksum";
    return {};
}

struct Moved {
    std::string target;   // where the main file went
    std::string error;
};

// Moves `base` (unless journalsOnly) and its -wal/-shm files to `<base>.corrupt-<stamp>...`.
Moved MoveAside(const std::string& base, const std::string& stamp, bool journalsOnly = false) {
    Moved out;
    std::string target = base + ".corrupt-" + stamp;
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
        target = base + ".corrupt-" + stamp + "-" + std::to_string(n);
    if (!journalsOnly) {
        out.error = RenameFile(base, target);
        if (!out.error.empty()) return out;
    }
    // A journal left behind would be replayed into the file that takes the save's place. An
    // empty one holds nothing (opening the file to check it may have made it): drop it.
    for (const char* ext : {"-wal", "-shm"}) {
        if (!Exists(base + ext)) continue;
        std::error_code ec;
        if (fs::is_regular_file(base + ext, ec) && fs::file_size(base + ext, ec) == 0 && !ec) {
            RemoveFile(base + ext);
            continue;
        }
        std::string error = RenameFile(base + ext, target + ext);
        if (!error.empty()) {
            out.error = error;
            return out;
        }
    }
    SyncFolderOf(base);
    out.target = journalsOnly ? target + "-wal" : target;
    return out;
}

// Builds an empty save beside `path` and moves it into place, so a crash never leaves a
// half-made file that the next start would take for a damaged save.
std::string CreateFresh(const std::string& path) {
    const std::string tmp = path + ".new";
    RemoveFile(tmp);
    RemoveFile(tmp + "-journal");
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbPtr db(raw);
        if (rc != SQLITE_OK) return ErrorText(raw, rc);
        std::string error;
        if (Exec(raw, CreateTableSql, error) != SQLITE_OK) {
            db.reset();
            RemoveFile(tmp);
            return error;
        }
    }
    std::string error = RenameFile(tmp, path);
    if (!error.empty()) {
        RemoveFile(tmp);
        return error;
    }
    SyncFolderOf(path);
    return {};
}

// Copies the open save to `bakPath` through SQLite's backup API (it sees committed journal
// pages too); written beside and renamed, so a crash mid-copy keeps the previous backup.
std::string TakeBackup(sqlite3* source, const std::string& bakPath) {
    const std::string tmp = bakPath + ".tmp";
    RemoveFile(tmp);
    RemoveFile(tmp + "-journal");
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbPtr dest(raw);
        if (rc != SQLITE_OK) return ErrorText(raw, rc);
        sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source, "main");
        if (!backup) return ErrorText(raw, SQLITE_ERROR);
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            std::string error = sqlite3_errstr(rc);
            dest.reset();
            RemoveFile(tmp);
            return error;
        }
    }
    std::string error = RenameFile(tmp, bakPath);
    if (!error.empty()) return error;
    SyncFolderOf(bakPath);
    return {};
}

// Puts a copy of the backup where the save was (the backup itself stays as it is).
std::string RestoreCopy(const std::string& bakPath, const std::string& path) {
    const std::string tmp = path + ".restore";
    std::error_code ec;
    fs::copy_file(bakPath, tmp, fs::copy_options::overwrite_existing, ec);
    if (ec) return ec.message();
    int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::string error = RenameFile(tmp, path);
    if (!error.empty()) return error;
    SyncFolderOf(path);
    return {};
}

// Files only a crash in the middle of one of the steps above leaves behind.
void RemoveLeftovers(const std::string& path) {
    for (const char* ext : {".new", ".new-journal", ".restore", ".bak.tmp", ".bak.tmp-journal"})
        RemoveFile(path + ext);
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::string& path, Log& log) {
    // Nothing on disk can be used: the game still runs, on an empty store kept in memory.
    auto inMemory = [&](const std::string& why) {
        log.Error(why + "; this session's progress will not be saved.");
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string ignored;
        if (raw) Exec(raw, CreateTableSql, ignored);
        return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(raw, path, false, {}, log));
    };
    auto make = [&](Loaded&& loaded) {
        for (const auto& warning : loaded.warnings) log.Warn("Saved progress at " + path + ": " + warning + ".");
        sqlite3* db = loaded.db.release();
        // The file passed its check: a clean close may fold the journal into it again.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        Cache cache;
        for (auto& [key, value] : loaded.rows) cache.emplace(std::move(key), std::move(value));
        return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(db, path, true, std::move(cache), log));
    };
    const std::string where = "Saved progress at " + path;

    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) return inMemory("Cannot create the save folder " + folder.string() + " (" + ec.message() + ")");

    RemoveLeftovers(path);
    const std::string stamp = LocalTime(std::time(nullptr), "%Y%m%d-%H%M%S");
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::none)   // neither there nor missing: cannot even look
        return inMemory(where + " cannot be examined (" + ec.message() + ")");

    if (!fs::exists(status)) {
        std::string note;
        if (Exists(path + "-wal") || Exists(path + "-shm")) {
            Moved moved = MoveAside(path, stamp, true);
            if (!moved.error.empty())
                return inMemory(where + " is missing and its leftover journal cannot be moved aside (" + moved.error + ")");
            note = " (a leftover journal without a save was moved aside to " + moved.target + ")";
        }
        if (std::string error = CreateFresh(path); !error.empty())
            return inMemory("Cannot create a save at " + path + " (" + error + ")");
        Loaded loaded = TryLoad(path);
        if (loaded.status != LoadStatus::Ok) return inMemory("Cannot open the new save at " + path + " (" + loaded.reason + ")");
        log.Info("No saved progress at " + path + " yet; starting a new save" + note + ".");
        return make(std::move(loaded));
    }

    std::string damage;    // why the file cannot serve as the save
    std::string walNote;   // a damaged journal that was moved aside
    if (fs::is_directory(status)) {
        damage = "a folder is in its place";
    } else if (!fs::is_regular_file(status)) {
        damage = "it is not a regular file";
    } else if (fs::file_size(path, ec) == 0 && !ec) {
        damage = "the file is empty";
    } else {
        if (std::string walDamage = CheckJournal(path + "-wal"); !walDamage.empty()) {
            Moved moved = MoveAside(path, stamp, true);
            if (!moved.error.empty())
                return inMemory(where + " has a damaged journal (" + walDamage + ") that cannot be moved aside (" +
                                moved.error + ")");
            walNote = "its journal was damaged (" + walDamage + ") and was moved aside to " + moved.target;
        }
        Loaded loaded = TryLoad(path);
        if (loaded.status == LoadStatus::Ok) {
            if (walNote.empty())
                log.Info("Loaded the saved progress from " + path + " (" + std::to_string(loaded.rows.size()) +
                         " values).");
            else
                log.Warn(where + ": " + walNote + "; the save itself is intact and was kept.");
            if (std::string error = TakeBackup(loaded.db.get(), path + ".bak"); !error.empty())
                log.Warn("Could not back up the saved progress to " + path + ".bak (" + error + ").");
            return make(std::move(loaded));
        }
        if (loaded.status == LoadStatus::Unavailable)
            return inMemory(where + " cannot be opened; is another copy of the game running? (" + loaded.reason + ")");
        damage = loaded.reason;
    }

    // The save is damaged: keep it for inspection and carry on from the backup or from scratch.
    Moved moved = MoveAside(path, stamp);
    if (!moved.error.empty())
        return inMemory(where + " is damaged (" + damage + ") and cannot be moved aside (" + moved.error + ")");
    std::string story = where + " was damaged (" + damage + "); moved it aside to " + moved.target;
    if (!walNote.empty()) story += " (" + walNote + ")";

    const std::string bakPath = path + ".bak";
    Loaded loaded;
    if (Exists(bakPath)) {
        const std::string when = ModifiedTime(bakPath);
        std::string error = RestoreCopy(bakPath, path);
        if (error.empty()) {
            loaded = TryLoad(path);
            if (loaded.status == LoadStatus::Ok) {
                story += " and restored the backup from " + when;
            } else {
                loaded.db.reset();
                for (const char* ext : {"", "-wal", "-shm"}) RemoveFile(path + ext);   // only our copy
                Moved bakMoved = MoveAside(bakPath, stamp);
                story += "; the backup was damaged too (" + loaded.reason + ")";
                if (bakMoved.error.empty()) story += " and was moved aside to " + bakMoved.target;
            }
        } else {
            story += "; the backup could not be restored (" + error + ")";
        }
    } else {
        story += "; there is no backup";
    }
    if (loaded.status != LoadStatus::Ok) {
        if (std::string error = CreateFresh(path); !error.empty())
            return inMemory(story + "; a new save cannot be created (" + error + ")");
        loaded = TryLoad(path);
        if (loaded.status != LoadStatus::Ok) return inMemory(story + "; the new save cannot be opened (" + loaded.reason + ")");
        story += ", so a new save begins";
    }
    log.Warn(story + ".");
    return make(std::move(loaded));
}

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, std::string path, bool persistent, Cache cache, Log& log)
    : log(log), path(std::move(path)), db(db), persistent(persistent), cache(std::move(cache)) {
    if (!db) return;
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        return stmt;
    };
    beginStmt = prepare("BEGIN IMMEDIATE");
    commitStmt = prepare("COMMIT");
    rollbackStmt = prepare("ROLLBACK");
    upsertStmt = prepare(
        "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value");
    deleteStmt = prepare("DELETE FROM prefs WHERE key = ?1");
}

SqlitePrefsStore::~SqlitePrefsStore() {
    Commit();
    if (!pending.empty())
        log.Error(std::to_string(pending.size()) + " changes to the saved progress could not be written to " + path +
                  " and are lost.");
    for (sqlite3_stmt* stmt : {beginStmt, commitStmt, rollbackStmt, upsertStmt, deleteStmt}) sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

int SqlitePrefsStore::GetInt(std::string_view key, int def) const {
    auto it = cache.find(key);
    if (it == cache.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

void SqlitePrefsStore::SetInt(std::string_view key, int value) { Set(key, value); }

std::string SqlitePrefsStore::GetString(std::string_view key) const {
    auto it = cache.find(key);
    if (it == cache.end()) return {};
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
    auto it = cache.find(key);
    if (it != cache.end()) {
        const std::string* old = std::get_if<std::string>(&it->second);
        if (old && *old == value) return;
    }
    Set(key, std::string(value));
}

bool SqlitePrefsStore::HasKey(std::string_view key) const { return cache.find(key) != cache.end(); }

void SqlitePrefsStore::DeleteKey(std::string_view key) {
    auto it = cache.find(key);
    if (it == cache.end()) return;   // the file cannot hold a key the cache lacks
    cache.erase(it);
    auto queued = pending.find(key);
    if (queued == pending.end())
        pending.emplace(std::string(key), std::nullopt);
    else
        queued->second.reset();
}

void SqlitePrefsStore::Flush() { Commit(); }

void SqlitePrefsStore::EndFrame() {
    if (!pending.empty()) Commit();
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefsStore::All() const {
    std::vector<std::pair<std::string, PrefValue>> all(cache.begin(), cache.end());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

void SqlitePrefsStore::Set(std::string_view key, PrefValue value) {
    auto it = cache.find(key);
    if (it == cache.end()) {
        cache.emplace(std::string(key), value);
    } else {
        if (it->second == value) return;   // rewriting the same value costs the disk nothing
        it->second = value;                // a value of the other type replaces it whole
    }
    auto queued = pending.find(key);
    if (queued == pending.end())
        pending.emplace(std::string(key), std::move(value));
    else
        queued->second = std::move(value);
}

bool SqlitePrefsStore::Commit() {
    if (pending.empty()) return true;
    if (std::string error = WritePending(); !error.empty()) {
        if (!writeFailing)
            log.Error("Could not save progress to " + path + " (" + error + "); keeping " +
                      std::to_string(pending.size()) + " changes in memory and retrying at the next save.");
        writeFailing = true;
        return false;
    }
    pending.clear();
    if (writeFailing) log.Info("Saving progress to " + path + " works again.");
    writeFailing = false;
    return true;
}

std::string SqlitePrefsStore::WritePending() {
    if (!upsertStmt || !deleteStmt || !beginStmt || !commitStmt || !rollbackStmt) return "the save is not open";
    auto step = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    };
    auto fail = [&] {
        std::string error = sqlite3_errmsg(db);   // taken before the rollback replaces it
        if (!sqlite3_get_autocommit(db)) step(rollbackStmt);
        return error.empty() ? std::string("unknown error") : error;
    };
    if (!step(beginStmt)) return fail();
    for (const auto& [key, value] : pending) {
        sqlite3_stmt* stmt = value ? upsertStmt : deleteStmt;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (const int* number = std::get_if<int>(&*value)) {
                sqlite3_bind_int(stmt, 2, *number);
                sqlite3_bind_null(stmt, 3);
            } else {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_null(stmt, 2);
                sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        bool ok = step(stmt);
        sqlite3_clear_bindings(stmt);
        if (!ok) return fail();
    }
    if (!step(commitStmt)) return fail();
    return {};
}

}  // namespace hw
