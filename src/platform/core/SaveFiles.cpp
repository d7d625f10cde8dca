/*
 * File helpers for looking after a SQLite save: checking that files exist or match, copying and
 * renaming them with syncs to disk, and judging the header of a write-ahead journal. MoveAside
 * builds on them to put a damaged save and its journals under a new common name. Failures come
 * back as text, with an empty string for success, or are ignored where the work is best effort;
 * the helpers share no state.
 */
#include "platform/core/SaveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace hw::savefiles {
namespace {

namespace fs = std::filesystem;

// The result must fit in 32 bytes with its terminator, because strftime leaves the buffer
// undefined when it does not. The formats used here need at most 16 characters.
std::string LocalTime(std::time_t when, const char* format) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

uint32_t BigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// An empty file gives ok with no bytes, so callers need ok to tell it from a file that did not
// open.
std::string ReadAll(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ok = ok && !in.bad();
    return bytes;
}

}  // namespace

// Looks at the link itself, so a dangling link also counts as existing and its name as taken.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool HasContent(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const auto size = fs::file_size(path, ec);
    return !ec && size > 0;
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// A rename replaces a file already at the new name, so the caller must pick a free one.
std::string RenameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? ec.message() : std::string();
}

// A new or renamed entry is sure to survive a power cut only once its folder is synced. A bare
// file name has no parent path, hence the current folder.
void SyncFolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string SyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    const bool ok = ::fsync(fd) == 0;
    // Kept before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return ok ? std::string() : std::strerror(error);
}

// Any failure removes the target, so no partial copy is left, but neither is a file that stood
// there before.
std::string CopyDurably(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        RemoveFile(to);
        return ec.message();
    }
    if (std::string error = SyncFile(to); !error.empty()) {
        RemoveFile(to);
        return error;
    }
    return {};
}

bool SameBytes(const std::string& a, const std::string& b) {
    bool okA = false, okB = false;
    const std::string bytesA = ReadAll(a, okA);
    const std::string bytesB = ReadAll(b, okB);
    return okA && okB && bytesA == bytesB;
}

std::string ModifiedTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "an unknown time";
    return LocalTime(info.st_mtime, "%Y-%m-%d %H:%M");
}

std::string TimeStamp() { return LocalTime(std::time(nullptr), "%Y%m%d-%H%M%S"); }

// Empty unless the path is a link whose target is missing: the first test does not follow the
// link, the second does.
std::string DanglingLinkTarget(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)) || fs::exists(path, ec)) return {};
    fs::path target = fs::read_symlink(path, ec);
    return ec ? std::string("an unreadable target") : target.string();
}

// Returns what is wrong with the journal's header, or an empty string when it is sound or there is
// nothing to judge. The frames after the header are not examined.
std::string CheckJournal(const std::string& walPath) {
    std::error_code ec;
    if (!HasContent(walPath)) return {};
    std::array<unsigned char, 32> header{};
    std::ifstream in(walPath, std::ios::binary);
    if (!in) return {};  // unreadable is not damage; opening the save will say what is wrong
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in.gcount() < static_cast<std::streamsize>(header.size())) return "shorter than a journal header";
    const uint32_t magic = BigEndian32(&header[0]);
    if (magic != 0x377f0682 && magic != 0x377f0683) return "not a journal";
    if (BigEndian32(&header[4]) != 3007000) return "unknown journal version";
    const uint32_t pageSize = BigEndian32(&header[8]);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 5000 & 4999
    // is not.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return "bad page size";
    // The header checksum: pairs of 32-bit words, big-endian when the magic's low bit is set.
    const bool bigEndian = magic & 1;
    // The sums wrap at 32 bits, and s2 takes in the s1 just updated. Words 1, 2, 3, 4 give s1 = 1,
    // s2 = 3, then s1 = 7, s2 = 14.
    uint32_t s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < 24; i += 8) {
        uint32_t x0 = BigEndian32(&header[i]), x1 = BigEndian32(&header[i + 4]);
        // The words were read as big-endian, so swapping gives their little-endian value on any
        // host.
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

// The main file and its journals must share one new stem, so a name is free only if all three are:
// after ".corrupt-" and the stamp come "-2", "-3" and so on. An error does not mean that nothing
// moved, as the main file is handled before the journals.
SetAside MoveAside(const std::string& base, const std::string& stamp, Aside what) {
    SetAside out;
    std::string target = base + ".corrupt-" + stamp;
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
        target = base + ".corrupt-" + stamp + "-" + std::to_string(n);
    if (what != Aside::JournalsOnly) {
        std::error_code ec;
        const bool regular = fs::is_regular_file(fs::symlink_status(base, ec));
        // A hard link keeps the save in place under a second name for the same data, not a copy.
        // If linking fails, or the path is a symbolic link, it is renamed instead.
        if (what == Aside::LinkMain && regular && ::link(base.c_str(), target.c_str()) == 0) {
            out.stillInPlace = true;
        } else {
            out.error = RenameFile(base, target);
            if (!out.error.empty()) return out;
        }
    }
    for (const char* ext : {"-wal", "-shm"}) {
        if (!Exists(base + ext)) continue;
        std::error_code ec;
        if (fs::is_regular_file(base + ext, ec) && fs::file_size(base + ext, ec) == 0 && !ec) {
            RemoveFile(base + ext);
            continue;
        }
        // SQLite finds a journal by the database's name plus the suffix, so the moved pair still
        // belongs together.
        if (std::string error = RenameFile(base + ext, target + ext); !error.empty()) {
            out.error = error;
            return out;
        }
    }
    SyncFolderOf(base);
    out.target = what == Aside::JournalsOnly ? target + "-wal" : target;
    return out;
}

}  // namespace hw::savefiles
