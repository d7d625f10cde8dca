#include "platform/core/SqlitePrefsStore.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/SaveFiles.h"

namespace hw {
namespace {

namespace fs = std::filesystem;
using namespace savefiles;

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

enum class LoadStatus {
    Ok,
    Damaged,       // the file cannot serve as a save
    Inaccessible,  // the disk or the file's permissions stand in the way; the file may be sound
    Unavailable,   // another copy of the game holds it, or memory ran out
};

// A save file opened and checked, or why it could not be.
struct Loaded {
    LoadStatus status = LoadStatus::Damaged;
    std::string reason;
    DbPtr db;
    std::vector<std::pair<std::string, PrefValue>> rows;
    std::vector<std::string> warnings;  // odd but usable values
};

// Only what SQLite found in the bytes counts as damage: a save that merely cannot be written or
// read just now is never moved aside or rolled back.
LoadStatus Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
            return LoadStatus::Unavailable;
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_AUTH:
            return LoadStatus::Inaccessible;
        default:
            return LoadStatus::Damaged;
    }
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

// Checks an open save from end to end (the header, every page, the table) and reads it.
Loaded CheckAndRead(Loaded&& out) {
    sqlite3* raw = out.db.get();
    std::string error;
    std::string verdict;
    if (int rc = QueryText(raw, "PRAGMA integrity_check(1)", verdict, error); rc != SQLITE_OK)
        return Fail(std::move(out), rc, error);
    if (verdict != "ok") return Fail(std::move(out), SQLITE_CORRUPT, "integrity check: " + verdict);

    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(raw, "SELECT key, int_value, text_value FROM prefs", -1, &select, nullptr);
    StmtPtr stmt(select);
    if (rc != SQLITE_OK) {
        // A sound database without our table is not a save; a disk that fails mid-read says nothing.
        const int why = Classify(rc) == LoadStatus::Damaged ? SQLITE_CORRUPT : rc;
        return Fail(std::move(out), why, "no table of saved values: " + ErrorText(raw, rc));
    }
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
            out.rows.emplace_back(
                std::move(keyText),
                std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 2))));
        }
    }
    if (rc != SQLITE_DONE) return Fail(std::move(out), rc, ErrorText(raw, rc));
    out.status = LoadStatus::Ok;
    return std::move(out);
}

// Opens an existing save for writing and checks it.
Loaded TryLoad(const std::string& path) {
    Loaded out;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    out.db.reset(raw);
    if (rc != SQLITE_OK) return Fail(std::move(out), rc, ErrorText(raw, rc));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    // A file the game may not write opens quietly read-only; say so before anything tries.
    if (sqlite3_db_readonly(raw, "main") == 1)
        return Fail(std::move(out), SQLITE_READONLY, "the file cannot be written");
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
    return CheckAndRead(std::move(out));
}

// A file name as an SQLite URI path (the characters URIs give a meaning to, escaped).
std::string UriPath(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri;
}

// Reads a file without writing anything beside it (no journal, no lock file): a save in a
// folder the game cannot write, or a backup being checked. A journal beside it is not read.
Loaded LoadImmutable(const std::string& path) {
    Loaded out;
    sqlite3* raw = nullptr;
    const std::string uri = UriPath(path) + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    out.db.reset(raw);
    if (rc != SQLITE_OK) return Fail(std::move(out), rc, ErrorText(raw, rc));
    sqlite3_extended_result_codes(raw, 1);
    out = CheckAndRead(std::move(out));
    out.db.reset();
    return out;
}

// Reads a save that cannot be written, with what its journal holds: a killed game leaves its
// last frames there. The pair is read from a private copy, since SQLite can only apply a
// journal it may write; without one (a clean quit leaves none) the file is read in place.
Loaded LoadReadOnly(const std::string& path) {
    if (HasContent(path + "-wal")) {
        std::string folder = (fs::temp_directory_path() / "haulway-save-XXXXXX").string();
        if (mkdtemp(folder.data())) {
            const std::string copy = folder + "/prefs.db";
            Loaded out;
            std::error_code ec;
            fs::copy_file(path, copy, ec);
            if (!ec) fs::copy_file(path + "-wal", copy + "-wal", ec);
            if (!ec) {
                out = TryLoad(copy);
                out.db.reset();
            }
            fs::remove_all(folder, ec);
            if (out.status == LoadStatus::Ok || out.status == LoadStatus::Damaged) return out;
        }
        Loaded out = LoadImmutable(path);
        if (out.status == LoadStatus::Ok)
            out.warnings.push_back(
                "its journal cannot be read, so the last moments before the game stopped are missing");
        return out;
    }
    return LoadImmutable(path);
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
            RemoveFile(tmp + "-journal");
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

// Backup generation `n` of the save at `path`: .bak is the newest, then .bak.1, .bak.2.
std::string BackupName(const std::string& path, int n) {
    return path + ".bak" + (n == 0 ? std::string() : "." + std::to_string(n));
}

// Copies the open save (journal included) through SQLite's backup API to a file beside, syncs
// it, and, when it differs from the newest backup, moves each generation one down and puts it
// first. A crash at any point keeps every earlier backup under one of the names.
std::string TakeBackup(sqlite3* source, const std::string& path) {
    const std::string tmp = path + ".bak.tmp";
    RemoveFile(tmp);
    RemoveFile(tmp + "-journal");
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbPtr dest(raw);
        if (rc != SQLITE_OK) {
            dest.reset();
            RemoveFile(tmp);
            return ErrorText(raw, rc);
        }
        sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source, "main");
        if (!backup) {
            std::string error = ErrorText(raw, SQLITE_ERROR);
            dest.reset();
            RemoveFile(tmp);
            return error;
        }
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            std::string error = sqlite3_errstr(rc);
            dest.reset();
            RemoveFile(tmp);
            RemoveFile(tmp + "-journal");
            return error;
        }
    }
    if (std::string error = SyncFile(tmp); !error.empty()) {
        RemoveFile(tmp);
        return error;
    }
    if (SameBytes(tmp, BackupName(path, 0))) {  // nothing changed since: keep the older ones
        RemoveFile(tmp);
        return {};
    }
    for (int n = SqlitePrefsStore::BackupGenerations - 1; n > 0; --n) {
        if (!Exists(BackupName(path, n - 1))) continue;
        if (std::string error = RenameFile(BackupName(path, n - 1), BackupName(path, n)); !error.empty()) {
            RemoveFile(tmp);
            return error;
        }
    }
    if (std::string error = RenameFile(tmp, BackupName(path, 0)); !error.empty()) {
        RemoveFile(tmp);
        return error;
    }
    SyncFolderOf(path);
    return {};
}

struct Restored {
    Loaded loaded;
    std::string when;   // when the backup that was restored had been taken
    std::string story;  // what went wrong with the backups tried, "; ..." per step
};

// Puts the newest good backup in the save's place: copied beside, synced, checked and renamed
// over `path` (the backups themselves stay as they are). A damaged backup is set aside and the
// next older one tried. Run again after a kill it simply starts over.
Restored RestoreNewestBackup(const std::string& path, const std::string& stamp) {
    Restored out;
    bool any = false;
    const std::string tmp = path + ".restore";
    for (int n = 0; n < SqlitePrefsStore::BackupGenerations; ++n) {
        const std::string bak = BackupName(path, n);
        if (!Exists(bak)) continue;
        any = true;
        const std::string when = ModifiedTime(bak);
        if (std::string error = CopyDurably(bak, tmp); !error.empty()) {
            out.story += "; the backup " + bak + " cannot be copied (" + error + ")";
            continue;
        }
        Loaded check = LoadImmutable(tmp);
        if (check.status != LoadStatus::Ok) {
            RemoveFile(tmp);
            if (check.status == LoadStatus::Damaged) {
                SetAside moved = MoveAside(bak, stamp, Aside::MoveMain);
                out.story += "; the backup " + bak + " was damaged too (" + check.reason + ")";
                if (moved.error.empty()) out.story += " and was set aside as " + moved.target;
            } else {
                out.story += "; the backup " + bak + " cannot be read (" + check.reason + ")";
            }
            continue;
        }
        if (std::string error = RenameFile(tmp, path); !error.empty()) {
            RemoveFile(tmp);
            out.story += "; the backup " + bak + " cannot be put in place (" + error + ")";
            return out;
        }
        SyncFolderOf(path);
        out.loaded = TryLoad(path);
        if (out.loaded.status == LoadStatus::Ok) {
            out.when = when;
            return out;
        }
        out.story += "; the restored backup " + bak + " cannot be opened (" + out.loaded.reason + ")";
        return out;
    }
    if (!any) out.story = "; there is no backup";
    return out;
}

// Files only a kill in the middle of one of the steps above leaves behind.
void RemoveLeftovers(const std::string& path) {
    for (const char* ext : {".new", ".new-journal", ".restore", ".restore-journal", ".restore-wal", ".restore-shm",
                            ".bak.tmp", ".bak.tmp-journal"})
        RemoveFile(path + ext);
}

// What the player reads on screen; the log line beside it says what happened in full.
const SaveNotice NotSavingFolder{"NOT SAVING", "The save folder cannot be used. Progress will not be saved."};
const SaveNotice NotSavingBusy{"NOT SAVING",
                               "The save is in use by another copy of the game. Progress will not be saved."};
const SaveNotice NotSavingUnreadable{"NOT SAVING", "The save cannot be read. Progress will not be saved."};
const SaveNotice NotSavingDamaged{"NOT SAVING",
                                  "The save is damaged and cannot be repaired. Progress will not be saved."};
const SaveNotice ReadOnlyNotice{"NOT SAVING",
                                "The save cannot be written. You play on from it, but progress will not be saved."};
const SaveNotice WriteFailedNotice{"NOT SAVED", "Progress could not be saved just now. The game keeps trying."};

SaveNotice RestoredNotice(const char* what, const std::string& when) {
    return {"SAVE RESTORED", std::string("Your save was ") + what + ". Your progress from " + when + " was restored."};
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::string& path, Log& log) {
    const std::string where = "Saved progress at " + path;
    // Nothing on disk can be used: the game still runs, on an empty store kept in memory.
    auto inMemory = [&](const std::string& why, const SaveNotice& notice, bool folderUnusable) {
        log.Error(why + "; this session's progress will not be saved.");
        auto store =
            std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(nullptr, path, SaveMode::MemoryOnly, {}, log));
        if (folderUnusable) store->folderProblem = why;
        store->notices.push_back(notice);
        return store;
    };
    auto toCache = [&](Loaded& loaded) {
        for (const auto& warning : loaded.warnings) log.Warn(where + ": " + warning + ".");
        Cache cache;
        for (auto& [key, value] : loaded.rows) cache.emplace(std::move(key), std::move(value));
        return cache;
    };
    auto make = [&](Loaded&& loaded, const std::optional<SaveNotice>& notice) {
        sqlite3* db = loaded.db.release();
        // The file passed its check: a clean close may fold the journal into it again.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        Cache cache = toCache(loaded);
        auto store =
            std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(db, path, SaveMode::Saving, std::move(cache), log));
        if (notice) store->notices.push_back(*notice);
        return store;
    };
    // The save is sound but cannot be written: play from it, keep everything on disk as it is.
    auto readOnly = [&](Loaded&& loaded, const std::string& why) {
        log.Warn(where + " cannot be written (" + why + "); playing on from it (" + std::to_string(loaded.rows.size()) +
                 " values) without saving.");
        Cache cache = toCache(loaded);
        auto store = std::unique_ptr<SqlitePrefsStore>(
            new SqlitePrefsStore(nullptr, path, SaveMode::ReadOnly, std::move(cache), log));
        store->notices.push_back(ReadOnlyNotice);
        return store;
    };

    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec)
        return inMemory("Cannot create the save folder " + folder.string() + " (" + ec.message() + ")", NotSavingFolder,
                        true);

    RemoveLeftovers(path);
    const std::string stamp = TimeStamp();
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::none)  // neither there nor missing: cannot even look
        return inMemory(where + " cannot be examined (" + ec.message() + ")", NotSavingFolder, true);

    if (!fs::exists(status)) {
        // No save (or a link to one that is gone): the newest good backup takes its place.
        const std::string link = DanglingLinkTarget(path);
        const std::string missing = link.empty() ? " is missing" : " is a link to " + link + ", which does not exist";
        std::string note;
        if (Exists(path + "-wal") || Exists(path + "-shm")) {
            SetAside moved = MoveAside(path, stamp, Aside::JournalsOnly);
            if (!moved.error.empty())
                return inMemory(
                    where + " is missing and its leftover journal cannot be moved aside (" + moved.error + ")",
                    NotSavingFolder, true);
            note = " (a leftover journal without a save was moved aside to " + moved.target + ")";
        }
        std::string story;
        if (Exists(BackupName(path, 0)) || Exists(BackupName(path, 1)) || Exists(BackupName(path, 2))) {
            Restored restored = RestoreNewestBackup(path, stamp);
            if (restored.loaded.status == LoadStatus::Ok) {
                log.Warn(where + missing + note + "; restored the backup from " + restored.when + ".");
                return make(std::move(restored.loaded), RestoredNotice("missing", restored.when));
            }
            story = restored.story;
        }
        if (std::string error = CreateFresh(path); !error.empty()) {
            // SQLite only says it could not open the file; the folder says why.
            if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) error = std::strerror(errno);
            return inMemory("Cannot create a save in " + folder.string() + " (" + error + ")", NotSavingFolder, true);
        }
        Loaded loaded = TryLoad(path);
        if (loaded.status != LoadStatus::Ok)
            return inMemory("Cannot open the new save at " + path + " (" + loaded.reason + ")", NotSavingFolder, true);
        if (story.empty() && link.empty()) {
            log.Info("No saved progress at " + path + " yet; starting a new save" + note + ".");
            return make(std::move(loaded), std::nullopt);
        }
        log.Warn(where + missing + note + (story.empty() ? "; there is no backup" : story) + ", so a new save begins.");
        return make(std::move(loaded), SaveNotice{"NEW SAVE", "Your save could not be found, so a new save begins."});
    }

    std::string damage;   // why the file cannot serve as the save
    std::string walNote;  // a damaged journal that was moved aside
    if (fs::is_directory(status)) {
        damage = "a folder is in its place";
    } else if (!fs::is_regular_file(status)) {
        damage = "it is not a regular file";
    } else if (fs::file_size(path, ec) == 0 && !ec) {
        damage = "the file is empty";
    } else {
        if (std::string walDamage = CheckJournal(path + "-wal"); !walDamage.empty()) {
            SetAside moved = MoveAside(path, stamp, Aside::JournalsOnly);
            walNote =
                moved.error.empty()
                    ? "its journal was damaged (" + walDamage + ") and was moved aside to " + moved.target
                    : "its journal is damaged (" + walDamage + ") and cannot be moved aside (" + moved.error + ")";
        }
        Loaded loaded = TryLoad(path);
        if (loaded.status == LoadStatus::Ok) {
            if (walNote.empty())
                log.Info("Loaded the saved progress from " + path + " (" + std::to_string(loaded.rows.size()) +
                         " values).");
            else
                log.Warn(where + ": " + walNote + "; the save itself is intact and was kept.");
            // A save with nothing in it never takes the place of a backup with progress.
            if (!loaded.rows.empty()) {
                if (std::string error = TakeBackup(loaded.db.get(), path); !error.empty())
                    log.Warn("Could not back up the saved progress to " + BackupName(path, 0) + " (" + error + ").");
            }
            return make(std::move(loaded), std::nullopt);
        }
        if (loaded.status == LoadStatus::Unavailable)
            return inMemory(where + " cannot be opened; is another copy of the game running? (" + loaded.reason + ")",
                            NotSavingBusy, false);
        loaded.db.reset();
        if (loaded.status == LoadStatus::Inaccessible) {
            Loaded readable = LoadReadOnly(path);
            if (readable.status == LoadStatus::Ok) return readOnly(std::move(readable), loaded.reason);
            if (readable.status != LoadStatus::Damaged)
                return inMemory(where + " cannot be read (" + loaded.reason + "; " + readable.reason + ")",
                                NotSavingUnreadable, false);
            damage = readable.reason;
        } else {
            damage = loaded.reason;
        }
    }

    // The save is damaged: keep it for inspection and carry on from the newest good backup or
    // from scratch. The file keeps its name until its replacement is renamed over it.
    SetAside moved = MoveAside(path, stamp, Aside::LinkMain);
    if (!moved.error.empty())
        return inMemory(where + " is damaged (" + damage + ") and cannot be moved aside (" + moved.error + ")",
                        NotSavingDamaged, false);
    std::string story = where + " was damaged (" + damage + "); kept it as " + moved.target;
    if (!walNote.empty()) story += " (" + walNote + ")";

    Restored restored = RestoreNewestBackup(path, stamp);
    if (restored.loaded.status == LoadStatus::Ok) {
        log.Warn(story + restored.story + "; restored the backup from " + restored.when + ".");
        return make(std::move(restored.loaded), RestoredNotice("damaged", restored.when));
    }
    story += restored.story;
    if (std::string error = CreateFresh(path); !error.empty())
        return inMemory(story + "; a new save cannot be created (" + error + ")", NotSavingDamaged, false);
    Loaded loaded = TryLoad(path);
    if (loaded.status != LoadStatus::Ok)
        return inMemory(story + "; the new save cannot be opened (" + loaded.reason + ")", NotSavingDamaged, false);
    log.Warn(story + ", so a new save begins.");
    return make(std::move(loaded),
                SaveNotice{"SAVE DAMAGED", "Your save was damaged and no backup could be used, so a new save begins."});
}

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, std::string path, SaveMode mode, Cache cache, Log& log)
    : log(log), path(std::move(path)), mode(mode), cache(std::move(cache)) {
    if (db) writer = std::make_unique<PrefsWriter>(db, this->path, log);
}

SqlitePrefsStore::~SqlitePrefsStore() {
    HandOver(true);
    writer.reset();  // commits what is still queued, or says what is lost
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
    if (it == cache.end()) return;  // the file cannot hold a key the cache lacks
    cache.erase(it);
    if (mode != SaveMode::Saving) return;
    auto queued = pending.find(key);
    if (queued == pending.end())
        pending.emplace(std::string(key), std::nullopt);
    else
        queued->second.reset();
}

// A flush is handed over like a frame: the writer commits it next, the frame does not wait.
void SqlitePrefsStore::Flush() { HandOver(true); }

void SqlitePrefsStore::EndFrame() { HandOver(false); }

void SqlitePrefsStore::HandOver(bool wait) {
    if (!writer) return;
    if (pending.empty()) {
        if (writer->TakeNewFailure()) notices.push_back(WriteFailedNotice);
        return;
    }
    const auto start = handOverTimes ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    if (wait) {
        writer->Submit(std::move(pending));
        pending.clear();
    } else if (writer->TrySubmit(pending) != 0) {
        pending.clear();
    }  // else the writer held the queue just now: these writes go with the next frame's
    if (writer->TakeNewFailure()) notices.push_back(WriteFailedNotice);
    if (handOverTimes)
        handOverTimes->push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
}

bool SqlitePrefsStore::WaitUntilSaved() {
    if (!writer) return mode == SaveMode::Saving;
    HandOver(true);
    const bool saved = writer->WaitUntilSaved();
    if (writer->TakeNewFailure()) notices.push_back(WriteFailedNotice);
    return saved;
}

std::size_t SqlitePrefsStore::PendingWrites() const { return pending.size() + (writer ? writer->Unsaved() : 0); }

std::vector<std::pair<std::string, PrefValue>> SqlitePrefsStore::All() const {
    std::vector<std::pair<std::string, PrefValue>> all(cache.begin(), cache.end());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

std::vector<SaveNotice> SqlitePrefsStore::TakeNotices() {
    std::vector<SaveNotice> out;
    out.swap(notices);
    return out;
}

void SqlitePrefsStore::Set(std::string_view key, PrefValue value) {
    auto it = cache.find(key);
    if (it == cache.end()) {
        cache.emplace(std::string(key), value);
    } else {
        if (it->second == value) return;  // rewriting the same value costs the disk nothing
        it->second = value;               // a value of the other type replaces it whole
    }
    if (mode != SaveMode::Saving) return;  // the session plays on from its cache alone
    auto queued = pending.find(key);
    if (queued == pending.end())
        pending.emplace(std::string(key), std::move(value));
    else
        queued->second = std::move(value);
}

}  // namespace hw
