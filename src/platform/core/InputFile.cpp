#include "platform/core/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hw {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string Megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

std::string InputFile::Read(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    // Non-blocking, so opening a pipe nobody writes to cannot hang the game before the check.
    Descriptor d{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (d.fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a directory, not a file";
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a device, pipe or socket)";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return "is larger than " + Megabytes(maxBytes) + " (" + std::to_string(st.st_size) + " bytes)";
    out.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    while (true) {
        if (have == out.size()) {
            // The file may have grown since fstat: read on, up to the limit.
            if (out.size() > maxBytes) {
                out.clear();
                return "is larger than " + Megabytes(maxBytes);
            }
            out.resize(out.size() + 4096);
        }
        ssize_t n = ::read(d.fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return std::string("cannot be read: ") + std::strerror(errno);
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    out.resize(have);
    if (out.size() > maxBytes) {
        out.clear();
        return "is larger than " + Megabytes(maxBytes);
    }
    return "";
}

}  // namespace hw
