/*
 * Puts a thin SQLite VFS in front of the platform's default one to inject write errors. The
 * constructor registers it as the default; each file opened through it is a small wrapper followed
 * in memory by the real file, and the wrapper's methods forward to the real one. Only writes
 * consult the armed error code, so reads, locks, truncation and syncs keep working. Arming is
 * static, so a test can open its database first and choose the failing moment later. Connections
 * opened through it must be closed before the object is destroyed, because SQLite keeps using its
 * VFS structure.
 */
#pragma once

#include <sqlite3.h>

#include <utility>

namespace tezra::test {

// A file system under the engine that fails the next write with a chosen error, as a full or
// failing disk would, and then works again. While installed it is the engine's default, so
// every connection opened meanwhile writes through it.
class FailingDisk {
public:
    FailingDisk()
    {
        base_ = sqlite3_vfs_find(nullptr);
        // Starting from a copy keeps the base's other operations, such as deleting files,
        // unchanged; only opening is replaced.
        vfs_ = *base_;
        vfs_.zName = "tezra-failing-disk";
        // SQLite allocates this many bytes per file, so the wrapper and the base's own file
        // structure share one block.
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &FailingDisk::open;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingDisk()
    {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the base again with 1 makes it the default once more.
        sqlite3_vfs_register(base_, 1);
    }
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;

    // The next write of any file fails with code.
    static void failNextWrite(int code)
    {
        failCode_ = code;
        failEvery_ = false;
        failed_ = false;
    }
    // Every write fails with code until heal(), as on a disk that has filled up.
    static void failEveryWrite(int code)
    {
        failCode_ = code;
        failEvery_ = true;
        failed_ = false;
    }
    static void heal()
    {
        // The failed flag stays set, so a test can still ask after healing whether the error was
        // reached.
        failCode_ = SQLITE_OK;
        failEvery_ = false;
    }
    static bool failed() { return failed_; }

private:
    struct File {
        sqlite3_file file;
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };
    static File *self(sqlite3_file *f) { return reinterpret_cast<File *>(f); }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        File *f = self(file);
        const int rc = base_->xOpen(base_, name, f->real(), flags, outFlags);
        // Null methods tell SQLite that there is no open file to close.
        if (rc != SQLITE_OK || !f->real()->pMethods) {
            f->file.pMethods = nullptr;
            return rc;
        }
        // The table is shared and refilled at each open; forwarders therefore look up the methods
        // of their own real file.
        methods_ = *f->real()->pMethods;
        methods_.xClose = [](sqlite3_file *x) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xClose(r);
        };
        methods_.xRead = [](sqlite3_file *x, void *buf, int n, sqlite3_int64 at) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xRead(r, buf, n, at);
        };
        methods_.xWrite = [](sqlite3_file *x, const void *buf, int n, sqlite3_int64 at) {
            if (failCode_ != SQLITE_OK) {
                failed_ = true;
                // A single failure disarms itself: armed with SQLITE_FULL, the first write returns
                // that code and stores nothing, and the second reaches the disk.
                return failEvery_ ? failCode_ : std::exchange(failCode_, SQLITE_OK);
            }
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xWrite(r, buf, n, at);
        };
        methods_.xTruncate = [](sqlite3_file *x, sqlite3_int64 size) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xTruncate(r, size);
        };
        methods_.xSync = [](sqlite3_file *x, int flags) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xSync(r, flags);
        };
        methods_.xFileSize = [](sqlite3_file *x, sqlite3_int64 *size) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xFileSize(r, size);
        };
        methods_.xLock = [](sqlite3_file *x, int level) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xLock(r, level);
        };
        methods_.xUnlock = [](sqlite3_file *x, int level) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xUnlock(r, level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file *x, int *out) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xCheckReservedLock(r, out);
        };
        methods_.xFileControl = [](sqlite3_file *x, int op, void *arg) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xFileControl(r, op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file *x) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xSectorSize(r);
        };
        methods_.xDeviceCharacteristics = [](sqlite3_file *x) {
            sqlite3_file *r = self(x)->real();
            return r->pMethods->xDeviceCharacteristics(r);
        };
        // Shared memory and memory mapping are not needed by a rollback journal.
        methods_.iVersion = 1;
        f->file.pMethods = &methods_;
        return SQLITE_OK;
    }

    // Static because SQLite's callbacks are plain functions without an object; this allows one
    // installed instance at a time.
    static inline sqlite3_vfs *base_ = nullptr;
    static inline sqlite3_io_methods methods_{};
    static inline int failCode_ = SQLITE_OK;
    static inline bool failEvery_ = false;
    static inline bool failed_ = false;
    sqlite3_vfs vfs_{};
};

} // namespace tezra::test
