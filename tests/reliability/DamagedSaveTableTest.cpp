// Every state a save can be found in, with what the game must make of it: the progress restored
// from the backup, the save kept, a new save with a message, the save played from without saving,
// or no save at all with a message. Never a crash, never a silent reset, and what cannot be
// written is never moved aside or rolled back.
//
// Each start runs in a child process, so a crash is caught as one and the limits of a hostile
// disk (a file-size limit, another user's files) stay in the child. The game runs as root here:
// root may write any file, so the cases about permissions drop the child to an unprivileged user
// (nobody) first; run as an ordinary user, the same permission bits stop the game by themselves.
#include "platform/core/SqlitePrefsStore.h"

#include "platform/core/FaultyDisk.h"
#include "platform/core/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <csignal>
#include <map>
#include <random>
#include <sstream>

namespace hw {
namespace {

namespace fs = std::filesystem;

constexpr int FillerKeys = 300;  // enough for a save of a dozen pages or more
constexpr uid_t Nobody = 65534;

std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

std::string Overwrite(const std::string& path, std::size_t at, const std::string& bytes) {
    std::string content = test::ReadBytes(path);
    content.replace(at, bytes.size(), bytes);
    test::WriteBytes(path, content);
    return content;
}

// The first page of the index SQLite keeps for the key column.
int IndexRootPage(const std::string& path) {
    sqlite3* db = nullptr;
    int root = 0;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            root = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return root;
}

// A game that saved `key` and was killed before it quit: the save's journal holds the value.
void KilledAfterSaving(const std::string& path, const char* key, int value) {
    pid_t pid = fork();
    if (pid == 0) {
        Log log;
        auto store = SqlitePrefsStore::Open(path, log);
        store->SetInt(key, value);
        if (!store->WaitUntilSaved()) _exit(1);
        _exit(0);  // no destructor runs: the process is gone
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// What the game must make of the save.
enum class Outcome {
    Restored,   // the values of the last clean start, with a message
    Kept,       // everything, including what came after the backup; nothing to tell
    Fresh,      // a new, empty save, with a message
    ReadOnly,   // everything, played from without saving, with a message; nothing on disk changes
    NotSaving,  // an empty session in memory, with a message; nothing on disk changes
    SavesFail,  // everything; the first save that fails is told and the values stay queued
};

const char* Name(Outcome o) {
    switch (o) {
        case Outcome::Restored:
            return "restored";
        case Outcome::Kept:
            return "kept";
        case Outcome::Fresh:
            return "fresh";
        case Outcome::ReadOnly:
            return "read-only";
        case Outcome::NotSaving:
            return "not saving";
        case Outcome::SavesFail:
            return "saves fail";
    }
    return "?";
}

struct Case {
    const char* name;
    // Damages the closed save at `path`; returns bytes that must be found, untouched, among the
    // files set aside ("" when there is nothing to find).
    std::function<std::string(const std::string& path)> damage;
    Outcome withBackup;
    Outcome withoutBackup;
    bool otherUser = false;            // the game runs as a user that does not own the files
    long fileSizeLimit = 0;            // bytes any file may grow to in the game (ulimit -f); 0: none
    bool readsFail = false;            // every read from the disk fails
    const char* journalKey = nullptr;  // a key only the journal a kill left behind holds
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Permission bits set by a case, put back before the test looks at the files.
void Permit(const std::string& folder) {
    std::error_code ec;
    fs::permissions(folder,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            fs::permissions(
                entry.path(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
}

void Chmod(const std::string& path, fs::perms perms) { fs::permissions(path, perms); }

const Case Cases[] = {
    {"EmptyFile",
     [](const std::string& path) {
         test::WriteBytes(path, "");
         return std::string();
     },
     Outcome::Restored, Outcome::Fresh},
    {"TruncatedToHalf",
     [](const std::string& path) {
         fs::resize_file(path, fs::file_size(path) / 2);
         return test::ReadBytes(path);
     },
     Outcome::Restored, Outcome::Fresh},
    {"GarbageBytes",
     [](const std::string& path) {
         std::string bytes = RandomBytes(fs::file_size(path), 1);
         test::WriteBytes(path, bytes);
         return bytes;
     },
     Outcome::Restored, Outcome::Fresh},
    {"NotADatabase",
     [](const std::string& path) {
         test::WriteBytes(path, "TotalCash=1500\nlockwinter=FalsButton\n");
         return std::string("TotalCash=1500\nlockwinter=FalsButton\n");
     },
     Outcome::Restored, Outcome::Fresh},
    {"OnePageOverwrittenInTheMiddle",
     [](const std::string& path) {
         const std::size_t pages = fs::file_size(path) / 4096;
         EXPECT_GE(pages, 10u);
         return Overwrite(path, pages / 2 * 4096, RandomBytes(4096, 2));
     },
     Outcome::Restored, Outcome::Fresh},
    // A full read of the values never touches the key index; only the file check finds this.
    {"KeyIndexRootOverwritten",
     [](const std::string& path) {
         const int root = IndexRootPage(path);
         EXPECT_GT(root, 1);
         return Overwrite(path, static_cast<std::size_t>(root - 1) * 4096, RandomBytes(4096, 6));
     },
     Outcome::Restored, Outcome::Fresh},
    {"HeaderOverwritten", [](const std::string& path) { return Overwrite(path, 0, RandomBytes(100, 3)); },
     Outcome::Restored, Outcome::Fresh},
    {"FolderInPlace",
     [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
         test::WriteBytes(path + "/inside", "kept");
         return std::string();
     },
     Outcome::Restored, Outcome::Fresh},
    {"DanglingLink",
     [](const std::string& path) {
         fs::remove(path);
         fs::create_symlink(path + ".moved-away", path);
         return std::string();
     },
     Outcome::Restored, Outcome::Fresh},
    {"GarbageJournal",
     [](const std::string& path) {
         std::string bytes = RandomBytes(3 * 4096, 4);
         test::WriteBytes(path + "-wal", bytes);
         return bytes;
     },
     Outcome::Kept, Outcome::Kept},
    {"TruncatedJournalHeader",
     [](const std::string& path) {
         test::WriteBytes(path + "-wal", std::string("\x37\x7f\x06\x82\x00\x2d", 6));
         return std::string("\x37\x7f\x06\x82\x00\x2d", 6);
     },
     Outcome::Kept, Outcome::Kept},
    // The save never uses a shared-memory index (it holds the file exclusively), so a stray one
    // changes nothing.
    {"GarbageSharedMemoryIndex",
     [](const std::string& path) {
         test::WriteBytes(path + "-shm", RandomBytes(32768, 7));
         return std::string();
     },
     Outcome::Kept, Outcome::Kept},
    // A journal that is sound in itself but belongs to a different, smaller save, with its index.
    {"StrayJournalOfAnotherSave",
     [](const std::string& path) {
         const std::string other = path + ".other";
         KilledAfterSaving(other, "TotalCash", 5);
         fs::rename(other + "-wal", path + "-wal");
         test::WriteBytes(path + "-shm", RandomBytes(32768, 8));
         for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
             if (entry.path().filename().string().find(".other") != std::string::npos) fs::remove(entry.path());
         return test::ReadBytes(path + "-wal");
     },
     Outcome::Restored, Outcome::Fresh},
    // A save once written by another account (or as root): readable, not writable.
    {"FileOfAnotherUser",
     [](const std::string& path) {
         Chmod(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         Chmod(fs::path(path).parent_path(), fs::perms::all);
         return std::string();
     },
     Outcome::ReadOnly, Outcome::ReadOnly, true},
    {"ReadOnlyFolder",
     [](const std::string& path) {
         Chmod(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                         fs::perms::others_read | fs::perms::others_write);
         Chmod(fs::path(path).parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
         return std::string();
     },
     Outcome::ReadOnly, Outcome::ReadOnly, true},
    // A kill left the last frames in the journal, then the folder became read-only: they are
    // played from all the same.
    {"ReadOnlyFolderWithTheJournalOfAKill",
     [](const std::string& path) {
         KilledAfterSaving(path, "inJournal", 1);
         EXPECT_GT(fs::file_size(path + "-wal"), 0u);
         Chmod(fs::path(path).parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
         return std::string();
     },
     Outcome::ReadOnly, Outcome::ReadOnly, true, 0, false, "inJournal"},
    {"UnreadableFile",
     [](const std::string& path) {
         Chmod(path, fs::perms::none);
         Chmod(fs::path(path).parent_path(), fs::perms::all);
         return std::string();
     },
     Outcome::NotSaving, Outcome::NotSaving, true},
    // The disk fails every read (an injected I/O error): nothing is known about the file.
    {"DiskReadsFail", [](const std::string&) { return std::string(); }, Outcome::NotSaving, Outcome::NotSaving, false,
     0, true},
    // A full disk, as ulimit -f makes one: nothing may grow past 2 KB.
    {"FullDisk", [](const std::string&) { return std::string(); }, Outcome::SavesFail, Outcome::SavesFail, false, 2048},
};

// What the child saw of the store, one "key=value" per line.
using Report = std::map<std::string, std::string>;

[[noreturn]] void StartTheGame(const Case& c, const std::string& path, int fd) {
    if (c.otherUser && geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(10);
    }
    if (c.fileSizeLimit > 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // as the game does: past the limit a write fails
        rlimit limit{static_cast<rlim_t>(c.fileSizeLimit), static_cast<rlim_t>(c.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
    }
    std::optional<test::FaultyDisk> disk;
    if (c.readsFail) {
        disk.emplace();
        test::FaultyDisk::readError = SQLITE_IOERR_READ;
    }
    std::ostringstream out;
    Log log;
    log.SetCapture(true);
    {
        auto store = SqlitePrefsStore::Open(path, log);
        out << "mode=" << static_cast<int>(store->Mode()) << "\n";
        out << "loglines=" << log.Captured().size() << "\n";
        out << "lognamesfile=" << log.Contains(path) << "\n";
        for (const auto& notice : store->TakeNotices()) out << "notice=" << notice.heading << "\n";
        out << "values=" << store->All().size() << "\n";
        out << "cash=" << store->GetInt("TotalCash") << "\n";
        out << "winter=" << store->GetString("lockwinter") << "\n";
        out << "filler=" << (store->GetString("filler123") == std::string(150, 'a' + 123 % 26)) << "\n";
        out << "afterBackup=" << store->HasKey("afterBackup") << "\n";
        if (c.journalKey) out << "journalKey=" << store->GetInt(c.journalKey) << "\n";
        // Play on: a frame's writes, enough to need new pages.
        store->SetInt("afterOpen", 1);
        for (int i = 0; i < 40; ++i) store->SetString("played" + std::to_string(i), std::string(200, 'p'));
        store->EndFrame();
        store->WaitUntilSaved();
        out << "pending=" << store->PendingWrites() << "\n";
        for (const auto& notice : store->TakeNotices()) out << "saveNotice=" << notice.heading << "\n";
        out << "playsOn=" << (store->GetInt("afterOpen") == 1) << "\n";
    }
    const std::string text = out.str();
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(12);
    _exit(0);
}

class DamagedSaveTableTest : public ::testing::TestWithParam<std::tuple<Case, bool>> {
protected:
    // Two sessions of play: the first builds up progress; the second starts cleanly (taking the
    // backup) when `withBackup`, and adds "afterBackup", which no backup holds.
    void PlayTwoSessions(bool withBackup) {
        Log log;
        {
            auto store = SqlitePrefsStore::Open(path, log);
            store->SetInt("TotalCash", 1500);
            store->SetString("lockwinter", "FalsButton");
            for (int i = 0; i < FillerKeys; ++i)
                store->SetString("filler" + std::to_string(i), std::string(150, 'a' + i % 26));
        }
        {
            auto store = SqlitePrefsStore::Open(path, log);
            store->SetInt("afterBackup", 1);
        }
        if (!withBackup)
            for (const char* bak : {".bak", ".bak.1", ".bak.2"}) fs::remove(path + bak);
        ASSERT_FALSE(fs::exists(path + "-wal")) << "a clean quit leaves no journal";
    }

    Report Start(const Case& c) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            StartTheGame(c, path, fds[1]);
        }
        close(fds[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the game did not start cleanly: status " << status << (WIFSIGNALED(status) ? " (crashed)" : "");
        Report report;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string& slot = report[line.substr(0, eq)];
            slot += (slot.empty() ? "" : ",") + line.substr(eq + 1);
        }
        return report;
    }

    // Every file in the folder with its bytes (folders as "<folder>").
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            std::error_code ec;
            const std::string name = entry.path().filename().string();
            files[name] = fs::is_regular_file(fs::symlink_status(entry.path(), ec)) ? test::ReadBytes(entry.path())
                                                                                    : std::string("<not a file>");
        }
        return files;
    }

    test::TempDir dir;
    std::string path = dir.File("prefs.db");
};

TEST_P(DamagedSaveTableTest, EachStateHasItsOutcome) {
    const auto& [c, withBackup] = GetParam();
    const Outcome outcome = withBackup ? c.withBackup : c.withoutBackup;
    SCOPED_TRACE(std::string("expected: ") + Name(outcome));
    PlayTwoSessions(withBackup);
    // The game's user may look into the folder (mkdtemp makes it private).
    Chmod(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                          fs::perms::others_exec);
    const std::string damaged = c.damage(path);
    const auto before = Snapshot();

    Report r = Start(c);
    Permit(dir.Path());
    ASSERT_FALSE(r.empty()) << "no report from the game";

    const std::string mode = r["mode"];
    const std::string notice = r["notice"];
    auto everything = [&](bool afterBackup) {
        EXPECT_EQ(r["cash"], "1500");
        EXPECT_EQ(r["winter"], "FalsButton");
        EXPECT_EQ(r["filler"], "1");
        EXPECT_EQ(r["afterBackup"], afterBackup ? "1" : "0");
    };
    switch (outcome) {
        case Outcome::Restored:
            EXPECT_EQ(mode, std::to_string(static_cast<int>(SaveMode::Saving)));
            EXPECT_EQ(notice, "SAVE RESTORED");
            everything(false);
            break;
        case Outcome::Kept:
            EXPECT_EQ(mode, std::to_string(static_cast<int>(SaveMode::Saving)));
            EXPECT_EQ(notice, "");
            everything(true);
            break;
        case Outcome::Fresh:
            EXPECT_EQ(mode, std::to_string(static_cast<int>(SaveMode::Saving)));
            EXPECT_TRUE(notice == "SAVE DAMAGED" || notice == "NEW SAVE") << notice;
            EXPECT_EQ(r["values"], "0");
            break;
        case Outcome::ReadOnly:
            EXPECT_EQ(mode, std::to_string(static_cast<int>(SaveMode::ReadOnly)));
            EXPECT_EQ(notice, "NOT SAVING");
            everything(true);
            if (c.journalKey) EXPECT_EQ(r["journalKey"], "1") << "the journal a kill left was not read";
            break;
        case Outcome::NotSaving:
            EXPECT_EQ(mode, std::to_string(static_cast<int>(SaveMode::MemoryOnly)));
            EXPECT_EQ(notice, "NOT SAVING");
            EXPECT_EQ(r["values"], "0");
            break;
        case Outcome::SavesFail:
            EXPECT_EQ(mode, std::to_string(static_cast<int>(SaveMode::Saving)));
            EXPECT_EQ(notice, "");
            everything(true);
            EXPECT_NE(r["pending"], "0") << "a failed save must stay queued";
            EXPECT_EQ(r["saveNotice"], "NOT SAVED");
            break;
    }
    EXPECT_EQ(r["playsOn"], "1");
    if (outcome != Outcome::Kept && outcome != Outcome::SavesFail) EXPECT_EQ(r["lognamesfile"], "1");
    if (outcome == Outcome::Restored || outcome == Outcome::Fresh || outcome == Outcome::ReadOnly ||
        outcome == Outcome::NotSaving)
        EXPECT_EQ(r["loglines"], "1") << "one line says what happened";

    const std::vector<std::string> aside = dir.Entries("prefs.db.corrupt-");
    if (outcome == Outcome::ReadOnly || outcome == Outcome::NotSaving) {
        // Nothing moved, nothing rolled back, nothing written.
        EXPECT_EQ(Snapshot(), before);
    }
    if (outcome == Outcome::SavesFail) EXPECT_TRUE(aside.empty());
    if (!damaged.empty()) {
        bool found = false;
        for (const auto& name : aside) found = found || test::ReadBytes(dir.File(name)) == damaged;
        EXPECT_TRUE(found) << "the damaged bytes were not kept: " << testing::PrintToString(aside);
    }
    if (std::string(c.name) == "FolderInPlace")
        EXPECT_TRUE(aside.size() == 1 && test::ReadBytes(dir.File(aside[0]) + "/inside") == "kept");

    // Afterwards the save is an ordinary one: it opens quietly and holds what it should.
    Log log;
    log.SetCapture(true);
    {
        auto store = SqlitePrefsStore::Open(path, log);
        EXPECT_FALSE(log.Contains("damaged")) << testing::PrintToString(log.Captured());
        EXPECT_TRUE(store->IsPersistent());
        const bool saved = outcome == Outcome::Restored || outcome == Outcome::Kept || outcome == Outcome::Fresh;
        EXPECT_EQ(store->HasKey("afterOpen"), saved) << "a session that could not save left its values behind";
        if (outcome == Outcome::ReadOnly || outcome == Outcome::NotSaving || outcome == Outcome::SavesFail)
            EXPECT_EQ(store->GetInt("TotalCash"), 1500) << "the save was rolled back or lost";
    }
    EXPECT_EQ(test::IntegrityCheck(path), "ok");
}

INSTANTIATE_TEST_SUITE_P(States, DamagedSaveTableTest,
                         ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Bool()), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_WithBackup" : "_NoBackup");
                         });

}  // namespace
}  // namespace hw
