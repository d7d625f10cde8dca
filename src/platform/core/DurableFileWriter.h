#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace hw {

// Writes one small file whole, on a thread of its own, so the frame that changed it never waits
// on the disk: the newest text handed over replaces any not yet written, and is written through
// a temporary file beside it, synced and renamed into place (the folder synced too), so a kill
// leaves the old file or the new one, never half of one. A write the disk refuses is told once
// through TakeFailure and left for the caller to hand over again.
//
// Threading: every member function is called from one thread (the frame thread); the writer
// thread is this object's own.
class DurableFileWriter {
public:
    explicit DurableFileWriter(std::string path);
    // Writes what is still handed over, then stops the thread.
    ~DurableFileWriter();
    DurableFileWriter(const DurableFileWriter&) = delete;
    DurableFileWriter& operator=(const DurableFileWriter&) = delete;

    // Hands over the file's whole new content. Never waits on the disk.
    void Submit(std::string text);
    // Waits until the last text handed over is written (true) or refused (false).
    bool WaitUntilWritten();
    // True when the last text handed over is in the file.
    bool Written() const;
    // Why the last write the disk refused failed, once per failure; nullopt otherwise.
    std::optional<std::string> TakeFailure();

    // The durable write itself, on the calling thread: "" or why it failed.
    static std::string WriteWhole(const std::string& path, const std::string& text);

private:
    void Run();

    const std::string path;
    mutable std::mutex mutex;
    std::condition_variable wake;     // the writer: a text to write or the end
    std::condition_variable done;     // the caller: a write went through or failed
    std::optional<std::string> next;  // handed over, not yet taken by the writer
    std::uint64_t submitted = 0;      // texts handed over
    std::uint64_t finished = 0;       // the last one the writer is through with
    bool lastOk = true;               // whether the write of `finished` went through
    std::optional<std::string> failure;
    bool stopping = false;
    std::thread thread;  // last: starts once everything above is ready
};

}  // namespace hw
