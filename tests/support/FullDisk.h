// A disk that fills up on command: an SQLite VFS over the default one whose writes fail with
// SQLITE_FULL once a byte budget is used up, as the engine sees a full file system. Installed as
// the default VFS for the lifetime of a FullDisk object, so every connection opened meanwhile
// (Database::open included) writes through it.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace azotrix::test {

// Keeps all its state in static members, so every instance and every file opened through the VFS
// share one budget and one saved default VFS.
class FullDisk {
public:
    FullDisk()
    {
        // Saved so that opens and every other VFS operation can be handed on to it, and so the
        // destructor can make it the default again.
        s_real = sqlite3_vfs_find(nullptr);
        // Copies every method of the default VFS, so only xOpen and the file size differ. Deleting
        // files, access checks and the other VFS calls go straight to the real VFS.
        s_vfs = *s_real;
        s_vfs.zName = "azotrix-full-disk";
        // Each file object holds the wrapper followed by the real VFS's own file object, placed
        // right after it (see file + 1 in open).
        s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = open;
        // The second argument 1 makes this VFS the default for connections opened from now on.
        sqlite3_vfs_register(&s_vfs, 1);
        // Starts without a limit.
        s_budget = -1;
    }
    ~FullDisk()
    {
        // Unregistering alone would not reliably restore the previous default, so the real VFS is
        // registered again as the default.
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_real, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // From now on, writes beyond `bytes` more fail; a negative value removes the limit.
    void allowBytes(std::int64_t bytes) { s_budget = bytes; }
    // True when the budget is exactly 0: after a refused write, or after allowBytes(0).
    bool full() const { return s_budget == 0; }
    // What is left of the budget set last.
    std::int64_t bytesLeft() const { return s_budget; }

private:
    // Wrapper file: base must be the first member so that SQLite's sqlite3_file pointer can be
    // cast to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Takes the write's size from the budget with a compare-and-swap loop. compare_exchange_weak
    // reloads left when it fails, and the loop retries. A negative budget means no limit. For
    // example, a budget of 4096 and a write of 4096 leave 0 and the write succeeds; a later write
    // of 1 byte then fails.
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        for (;;) {
            std::int64_t left = s_budget.load();
            if (left < 0)
                break;
            // A write larger than what is left is refused whole, and nothing of it reaches the
            // disk.
            if (left < amount) {
                // Setting the budget to 0, instead of leaving the remainder, makes every later
                // write fail too, even a small one that would still fit. For example, a budget of
                // 100 and a write of 4096 leave 0.
                s_budget = 0;
                return SQLITE_FULL;
            }
            if (s_budget.compare_exchange_weak(left, left - amount))
                break;
        }
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    }
    static int close(sqlite3_file* f)
    {
        // Forwards the close only when the real file was opened with methods. open sets the
        // wrapper's methods under the same condition.
        const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
        return rc;
    }
    // These methods, like the others from here on, hand the call unchanged to the real file.
    static int read(sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), d, n, o); }
    static int truncate(sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
    static int lock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
    static int unlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
    static int checkLock(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
    static int control(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int characteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int i, int s, int e, void volatile** p)
    {
        return real(f)->pMethods->xShmMap(real(f), i, s, e, p);
    }
    static int shmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
    static int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
    static int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        // Version-3 method table, in the order of sqlite3_io_methods' members, including the
        // shared-memory and fetch members that versions 2 and 3 add.
        static const sqlite3_io_methods methods = {3,        close,  read,     write,      truncate,   sync,
                                                   fileSize, lock,   unlock,   checkLock,  control,    sectorSize,
                                                   characteristics, shmMap, shmLock, shmBarrier, shmUnmap, fetch,
                                                   unfetch};
        auto* file = reinterpret_cast<File*>(f);
        // The real file object lives in the extra bytes that szOsFile reserved after the wrapper.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // Cleared first. If the real open leaves the real file without methods, SQLite sees none
        // on the wrapper and will not call close on it.
        file->base.pMethods = nullptr;
        // The real open's return code is passed on unchanged, including failures.
        const int rc = s_real->xOpen(s_real, name, file->real, flags, outFlags);
        if (file->real->pMethods)
            file->base.pMethods = &methods;
        return rc;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
    // Atomic because connections may write from several threads. -1 means no limit.
    static inline std::atomic<std::int64_t> s_budget{-1};
};

} // namespace azotrix::test
