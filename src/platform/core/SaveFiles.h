#pragma once
// File steps the save is repaired with. Each one is atomic on its own (a new file is written
// beside, synced and renamed into place), so a kill between any two leaves either the old or
// the new file under every name, never a half-written one.
#include <string>

namespace hw::savefiles {

// Something exists under `path` (a dangling link counts).
bool Exists(const std::string& path);
// A regular file (after following links) with at least one byte in it.
bool HasContent(const std::string& path);
void RemoveFile(const std::string& path);
// "" on success, else why not.
std::string RenameFile(const std::string& from, const std::string& to);
// Makes renames and new names in `path`'s folder durable.
void SyncFolderOf(const std::string& path);
// Flushes the file's bytes to the disk; "" on success.
std::string SyncFile(const std::string& path);
// Copies `from` to `to` (replacing it) and syncs the copy; "" on success.
std::string CopyDurably(const std::string& from, const std::string& to);
// The two files hold the same bytes (both readable).
bool SameBytes(const std::string& a, const std::string& b);
// When the file was last written, as local "YYYY-MM-DD HH:MM", or "an unknown time".
std::string ModifiedTime(const std::string& path);
// The local time now as "YYYYMMDD-HHMMSS", for names of files set aside.
std::string TimeStamp();
// Where a dangling link at `path` points, or "" when it is not one.
std::string DanglingLinkTarget(const std::string& path);

// Why the journal beside the save cannot be one, or "" when it looks sound (or is absent).
// SQLite silently ignores a journal with a bad header; the game wants to say so and keep it.
std::string CheckJournal(const std::string& walPath);

struct SetAside {
    std::string target;         // where the damaged file (or the journal) can be found now
    std::string error;          // "" on success
    bool stillInPlace = false;  // the main file was linked aside and still stands at `base`
};

enum class Aside {
    LinkMain,      // the main file is hard-linked aside and stays where it is (the caller
                   // replaces it with one rename, so its name is never without a file); a
                   // folder, or a file that cannot be linked, is renamed
    MoveMain,      // the main file is renamed aside
    JournalsOnly,  // the main file stays untouched
};

// Keeps `base` for inspection as `<base>.corrupt-<stamp>[-n]`, with its -wal and -shm beside.
// The journals always move (an empty one holds nothing and is dropped): left behind, they would
// be replayed into the file that takes the save's place.
SetAside MoveAside(const std::string& base, const std::string& stamp, Aside what);

}  // namespace hw::savefiles
