/*
 * Puts a thin layer between SQLite and its default VFS so that tests can make reads, writes or
 * syncs fail with a chosen result code. Opening a file builds a wrapper around the real one, and
 * its method table forwards to that real file unless the matching static error is set. The errors
 * are shared by all files opened through the layer.
 */
#pragma once
// A disk that fails on request, for the save store's tests.
#include <sqlite3.h>

#include <atomic>

namespace hw::test {

// A VFS over the default one that can refuse reads, writes or syncs, standing in for a full or
// failing disk. Registered as the default while it lives.
class FaultyDisk {
public:
    static inline std::atomic<int> writeError{SQLITE_OK};  // returned by every write while set
    static inline std::atomic<int> syncError{SQLITE_OK};   // returned by every sync while set
    static inline std::atomic<int> readError{SQLITE_OK};   // returned by every read while set

    FaultyDisk() {
        base = sqlite3_vfs_find(nullptr);
        // Starts as a full copy, so the entries not replaced below keep the base's functions.
        vfs = *base;
        vfs.zName = "faulty-disk";
        // SQLite allocates this many bytes per file: the wrapper first, then room for the base
        // VFS's own file behind it.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
        vfs.pNext = nullptr;
        vfs.pAppData = base;
        vfs.xOpen = &OpenFile;
        vfs.xDelete = [](sqlite3_vfs* v, const char* name, int sync) { return Base(v)->xDelete(Base(v), name, sync); };
        vfs.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Base(v)->xAccess(Base(v), name, flags, out);
        };
        vfs.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return Base(v)->xFullPathname(Base(v), name, size, out);
        };
        // The 1 makes this the default, so connections that name no VFS go through it.
        sqlite3_vfs_register(&vfs, 1);
    }
    // Clears the errors so that they do not leak into the next test, then makes the base the
    // default again. Connections opened through this VFS must be closed first, since they keep a
    // pointer to the member vfs.
    ~FaultyDisk() {
        writeError = SQLITE_OK;
        syncError = SQLITE_OK;
        readError = SQLITE_OK;
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(base, 1);
    }

private:
    // The sqlite3_file must stay the first member, because SQLite passes its address and the code
    // casts that back to File.
    struct File {
        sqlite3_file file;
        sqlite3_file* real;
    };
    static sqlite3_vfs* Base(sqlite3_vfs* v) { return static_cast<sqlite3_vfs*>(v->pAppData); }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int OpenFile(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        int rc = Base(v)->xOpen(Base(v), name, file->real, flags, outFlags);
        // SQLite calls xClose after a failed open if pMethods is set, so it stays null when the
        // base left it null.
        file->file.pMethods = file->real->pMethods ? &methods : nullptr;
        return rc;
    }

    // Entries are positional and must follow SQLite's order. Version 3 includes the shared memory
    // and fetch methods, which are forwarded unchecked, so the base's files must offer them too.
    static inline const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        [](sqlite3_file* f, void* data, int n, sqlite3_int64 at) {
            // Loaded once, so the code tested is the code returned even if another thread changes
            // it in between.
            if (int rc = readError.load(); rc != SQLITE_OK) return rc;
            return Real(f)->pMethods->xRead(Real(f), data, n, at);
        },
        [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
            // A refused write does not reach the real file, so its contents stay as they were.
            if (int rc = writeError.load(); rc != SQLITE_OK) return rc;
            return Real(f)->pMethods->xWrite(Real(f), data, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
        [](sqlite3_file* f, int flags) {
            if (int rc = syncError.load(); rc != SQLITE_OK) return rc;
            return Real(f)->pMethods->xSync(Real(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return Real(f)->pMethods->xFetch(Real(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); },
    };

    // Belongs to SQLite and is not freed here.
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs vfs{};
};

}  // namespace hw::test
