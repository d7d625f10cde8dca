#pragma once
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hw {

// The save's writer thread: it owns the SQLite connection and commits the batches the frame
// thread hands it, in the order they came, so the frame never waits on the disk and a value on
// disk never goes backwards. A hand-over only queues the batch (no system call: the writer is
// not woken, it looks at the queue every few milliseconds); batches that arrive between two
// looks, or while a commit runs, are committed together next. A commit the disk refuses is kept, logged once and
// retried (at the next batch, when asked, or after a moment) until it goes through; nothing counts as saved before its
// commit.
//
// Threading: Submit, Saved, Submitted, Unsaved, WaitUntilSaved and TakeNewFailure are called
// from the frame thread; the members below `mutex` are shared with the writer thread under it,
// except inFlight, which with the connection belongs to the writer thread alone.
class PrefsWriter {
public:
    // Key -> value to write, or nullopt to delete it.
    using Batch = std::map<std::string, std::optional<PrefValue>, std::less<>>;

    // Takes over `db` (open, checked, in WAL mode with synchronous=FULL) and starts the thread.
    PrefsWriter(sqlite3* db, std::string path, Log& log);
    // Commits everything handed over (a refusing disk is retried a few times, then what could not
    // be written is logged as lost), stops the thread and closes the connection.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // Hands a batch to the writer; returns its number (1, 2, ...). Never waits on the disk, only
    // for the writer to let go of the queue (it holds it as long as a swap takes).
    std::uint64_t Submit(Batch&& batch);
    // Submit, unless the writer holds the queue at this very moment: then nothing is taken
    // (returns 0) and the caller keeps the batch for the next frame. Never waits at all.
    std::uint64_t TrySubmit(Batch& batch);
    // The number of the last batch on disk: every batch up to it is committed, none after.
    std::uint64_t Saved() const;
    // The number of the last batch handed over.
    std::uint64_t Submitted() const;
    // Keys handed over and not yet on disk.
    std::size_t Unsaved() const;
    // Waits until every batch handed over is on disk (true), or until the disk refused it once
    // more (false; a failing disk is retried at once rather than after the pause).
    bool WaitUntilSaved();
    // Why the disk began refusing commits, once per run of failures; nullopt otherwise.
    std::optional<std::string> TakeNewFailure();

private:
    void Run();
    std::string Write(const Batch& batch);  // one transaction; "" on success, else why not

    Log& log;
    const std::string path;
    sqlite3* db;
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* rollbackStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;

    mutable std::mutex mutex;
    std::condition_variable wake;       // the writer: a wait for a commit or the end
    std::condition_variable attempted;  // the frame thread: a commit went through or failed
    std::vector<Batch> queue;           // handed over, not yet taken by the writer
    Batch inFlight;                     // the writer's own (no lock): being committed or retried
    std::size_t inFlightKeys = 0;       // inFlight.size(), for the frame thread
    std::uint64_t submitted = 0;
    std::uint64_t saved = 0;
    std::uint64_t attempts = 0;  // commits tried, successful or not
    bool failing = false;
    bool retryNow = false;
    bool stopping = false;
    std::optional<std::string> newFailure;
    std::atomic<bool> hasNewFailure{false};  // newFailure is set: lets the frame thread skip the lock
    std::thread thread;                      // last: starts once everything above is ready
};

}  // namespace hw
