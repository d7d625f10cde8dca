#include "platform/core/PrefsWriter.h"

#include <sqlite3.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace hw {
namespace {

// How often the writer looks for batches handed over. The frame thread never wakes it: waking
// a thread is a system call at which the kernel may give the core to the writer, or to
// whatever else waits for it, in the middle of the frame (up to half a millisecond on a busy
// core, a whole cold commit on the first one).
constexpr auto PollPeriod = std::chrono::milliseconds(20);
// Batches the queue holds before it must grow: a few frames' worth between two looks.
constexpr std::size_t QueueRoom = 16;
// How long a refusing disk is left alone before the next try, and how many tries it gets when
// the game quits.
constexpr auto RetryPause = std::chrono::milliseconds(500);
constexpr int TriesAtQuit = 3;
constexpr auto PauseAtQuit = std::chrono::milliseconds(50);
// The writer thread's niceness, above the frame thread's.
constexpr int WriterNice = 10;

}  // namespace

PrefsWriter::PrefsWriter(sqlite3* db, std::string path, Log& log) : log(log), path(std::move(path)), db(db) {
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
    queue.reserve(QueueRoom);  // the first hand-overs allocate nothing on the frame thread
    thread = std::thread([this] { Run(); });
}

PrefsWriter::~PrefsWriter() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
    for (sqlite3_stmt* stmt : {beginStmt, commitStmt, rollbackStmt, upsertStmt, deleteStmt}) sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

std::uint64_t PrefsWriter::Submit(Batch&& batch) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(batch));
    return ++submitted;
}

std::uint64_t PrefsWriter::TrySubmit(Batch& batch) {
    std::unique_lock lock(mutex, std::try_to_lock);
    if (!lock) return 0;
    queue.push_back(std::move(batch));
    return ++submitted;
}

std::uint64_t PrefsWriter::Saved() const {
    std::lock_guard lock(mutex);
    return saved;
}

std::uint64_t PrefsWriter::Submitted() const {
    std::lock_guard lock(mutex);
    return submitted;
}

std::size_t PrefsWriter::Unsaved() const {
    std::lock_guard lock(mutex);
    // A key in several waiting batches is counted once: it is one write once they are merged.
    Batch keys;
    for (const Batch& batch : queue)
        for (const auto& [key, value] : batch) keys.emplace(key, std::nullopt);
    return inFlightKeys + keys.size();
}

bool PrefsWriter::WaitUntilSaved() {
    std::unique_lock lock(mutex);
    if (saved == submitted) return true;
    const std::uint64_t before = attempts;
    retryNow = true;
    wake.notify_one();
    attempted.wait(lock, [&] { return saved == submitted || (failing && attempts > before); });
    return saved == submitted;
}

std::optional<std::string> PrefsWriter::TakeNewFailure() {
    if (!hasNewFailure.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(mutex);
    hasNewFailure.store(false, std::memory_order_relaxed);
    std::optional<std::string> out;
    out.swap(newFailure);
    return out;
}

void PrefsWriter::Run() {
    // The writer yields to the frame thread: on a busy or single core a commit waits a moment
    // rather than the frame (it sleeps on the disk most of the time anyway). Where the idle
    // class is not available it runs at a lower priority.
    sched_param idle{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), WriterNice);
    std::unique_lock lock(mutex);
    int triesAtQuit = 0;
    std::vector<Batch> taken;
    taken.reserve(QueueRoom);  // swapped with the queue: both keep their room
    for (;;) {
        auto ready = [&] { return stopping || retryNow || !queue.empty(); };
        // Woken only to quit or to wait for a commit; otherwise it looks again after a while.
        // While the disk refuses, a retry is due after the pause anyway.
        if (!wake.wait_for(lock, failing ? RetryPause : PollPeriod, ready) && !failing) continue;
        retryNow = false;
        // The frame thread is kept out of the lock only as long as the swap takes.
        taken.swap(queue);
        const std::uint64_t upTo = submitted;
        lock.unlock();
        // Later batches override earlier ones key by key: merged, they are one step forward.
        for (Batch& batch : taken)
            for (auto& [key, value] : batch) inFlight.insert_or_assign(key, std::move(value));
        taken.clear();
        lock.lock();
        inFlightKeys = inFlight.size();
        if (inFlight.empty()) {
            saved = upTo;
            attempted.notify_all();
            if (stopping) return;
            continue;
        }
        lock.unlock();
        const std::string error = Write(inFlight);
        lock.lock();
        ++attempts;
        if (error.empty()) {
            inFlight.clear();
            inFlightKeys = 0;
            saved = upTo;
            if (failing) log.Info("Saving progress to " + path + " works again.");
            failing = false;
        } else {
            if (!failing) {
                log.Error("Could not save progress to " + path + " (" + error + "); keeping " +
                          std::to_string(inFlight.size()) + " changes in memory and retrying.");
                newFailure = error;
                hasNewFailure.store(true, std::memory_order_release);
            }
            failing = true;
        }
        attempted.notify_all();
        if (stopping && queue.empty()) {
            if (!failing) return;
            if (++triesAtQuit >= TriesAtQuit) {
                log.Error(std::to_string(inFlight.size()) + " changes to the saved progress could not be written to " +
                          path + " and are lost.");
                return;
            }
            lock.unlock();
            std::this_thread::sleep_for(PauseAtQuit);
            lock.lock();
            retryNow = true;
        }
    }
}

std::string PrefsWriter::Write(const Batch& batch) {
    if (!upsertStmt || !deleteStmt || !beginStmt || !commitStmt || !rollbackStmt) return "the save is not open";
    auto step = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    };
    auto fail = [&] {
        std::string error = sqlite3_errmsg(db);  // taken before the rollback replaces it
        if (!sqlite3_get_autocommit(db)) step(rollbackStmt);
        return error.empty() ? std::string("unknown error") : error;
    };
    if (!step(beginStmt)) return fail();
    for (const auto& [key, value] : batch) {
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
