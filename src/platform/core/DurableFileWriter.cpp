/*
 * Passes text from the caller to a writer thread through the single slot `next`, guarded by
 * `mutex`. Submit numbers each text, and Run records the number it has finished, so comparing
 * `finished` with `submitted` tells whether anything is outstanding. The disk work in WriteWhole
 * runs with the mutex released.
 */
#include "platform/core/DurableFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace hw {

namespace fs = std::filesystem;

DurableFileWriter::DurableFileWriter(std::string path) : path(std::move(path)) {
    thread = std::thread([this] { Run(); });
}

DurableFileWriter::~DurableFileWriter() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void DurableFileWriter::Submit(std::string text) {
    {
        std::lock_guard lock(mutex);
        next = std::move(text);
        ++submitted;
    }
    wake.notify_one();
}

// With nothing ever submitted both counts are 0, so this returns true at once.
bool DurableFileWriter::WaitUntilWritten() {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished == submitted; });
    return lastOk;
}

bool DurableFileWriter::Written() const {
    std::lock_guard lock(mutex);
    return finished == submitted && lastOk;
}

std::optional<std::string> DurableFileWriter::TakeFailure() {
    std::lock_guard lock(mutex);
    std::optional<std::string> out;
    out.swap(failure);
    return out;
}

void DurableFileWriter::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || next; });
        // `next` is tested rather than `stopping`, so a text handed over just before the end is
        // still written.
        if (!next) return;  // stopping, everything written
        const std::string text = std::move(*next);
        next.reset();
        // Takes in the texts that were replaced: after three quick submits only the third is
        // written, and `finished` becomes 3. If a fourth arrives during that write, `submitted` is
        // 4 and waiting goes on.
        const std::uint64_t number = submitted;
        lock.unlock();
        std::string problem = WriteWhole(path, text);
        lock.lock();
        finished = number;
        lastOk = problem.empty();
        // Stays until TakeFailure collects it, even if a later write succeeds.
        if (!lastOk) failure = std::move(problem);
        done.notify_all();
    }
}

std::string DurableFileWriter::WriteWhole(const std::string& file, const std::string& text) {
    const fs::path path(file);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
    // Being in the same folder keeps both names on one file system, which rename needs to replace
    // the file in one step.
    const std::string tmp = path.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + tmp + ": " + std::strerror(errno);
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, because close and unlink may change errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return "cannot write " + tmp + ": " + why;
        }
        // write may take only part: of 100 bytes it may accept 60, and the next round sends the
        // other 40.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Synced before the rename; otherwise a power cut could leave the final name pointing at
    // content that never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return "cannot write " + tmp + ": " + why;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return "cannot replace " + path.string() + ": " + why;
    }
    // The rename itself is an entry in the folder and needs its own sync to last. The file is
    // already replaced, so trouble here is not reported.
    if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace hw
