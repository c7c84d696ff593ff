/*
 * Wraps SQLite's default file system in one that forwards every call unchanged, except the opening
 * of a super-journal, which it performs under a 0077 umask so the file is created readable by its
 * owner alone. useOwnerOnlyFiles builds the wrapper once. It copies the base's sizes and only the
 * optional methods the base has, then registers the wrapper as the new default, so every later
 * open that names no file system goes through it.
 */
#include "platform/db/OwnerOnlyFiles.h"
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>

namespace rv::db {

namespace {

// The default file system of SQLite, whose methods ours passes every call to.
sqlite3_vfs* base() {
    // Resolved on the first call and kept. useOwnerOnlyFiles calls this before registering the
    // wrapper, so it holds SQLite's own default and never the wrapper, which would otherwise
    // forward every call to itself without end.
    static sqlite3_vfs* b = sqlite3_vfs_find(nullptr);
    return b;
}

int ownerOnlyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // Only super-journals need the narrowed mask; database and journal files open through the base
    // as they are.
    if ((flags & SQLITE_OPEN_SUPER_JOURNAL) == 0) return base()->xOpen(base(), name, file, flags, outFlags);
    // Process-wide for the moment of the open: another thread creating a file meanwhile gets it more
    // private, never less.
    const mode_t previous = ::umask(0077);
    // The mask is put back whatever the open answers, and the base's code is passed on unchanged.
    const int rc = base()->xOpen(base(), name, file, flags, outFlags);
    ::umask(previous);
    return rc;
}

int forwardDelete(sqlite3_vfs*, const char* name, int sync) { return base()->xDelete(base(), name, sync); }
int forwardAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return base()->xAccess(base(), name, flags, out); }
int forwardFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return base()->xFullPathname(base(), name, n, out); }
void* forwardDlOpen(sqlite3_vfs*, const char* name) { return base()->xDlOpen(base(), name); }
void forwardDlError(sqlite3_vfs*, int n, char* out) { base()->xDlError(base(), n, out); }
void (*forwardDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return base()->xDlSym(base(), h, sym); }
void forwardDlClose(sqlite3_vfs*, void* h) { base()->xDlClose(base(), h); }
int forwardRandomness(sqlite3_vfs*, int n, char* out) { return base()->xRandomness(base(), n, out); }
int forwardSleep(sqlite3_vfs*, int micros) { return base()->xSleep(base(), micros); }
int forwardCurrentTime(sqlite3_vfs*, double* out) { return base()->xCurrentTime(base(), out); }
int forwardGetLastError(sqlite3_vfs*, int n, char* out) { return base()->xGetLastError(base(), n, out); }
int forwardCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return base()->xCurrentTimeInt64(base(), out); }
int forwardSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) { return base()->xSetSystemCall(base(), name, p); }
sqlite3_syscall_ptr forwardGetSystemCall(sqlite3_vfs*, const char* name) { return base()->xGetSystemCall(base(), name); }
const char* forwardNextSystemCall(sqlite3_vfs*, const char* name) { return base()->xNextSystemCall(base(), name); }

}  // namespace

void useOwnerOnlyFiles() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The default file system can only be looked up once the library is initialised.
        sqlite3_initialize();
        sqlite3_vfs* b = base();
        // With no default file system to forward to, nothing is registered.
        if (!b) return;
        // Static because SQLite keeps this pointer for as long as the file system is registered,
        // long after this call returns.
        static sqlite3_vfs vfs{};
        vfs.iVersion = b->iVersion;
        // The base opens and fills the per-file struct, so its size and the path limit must be the
        // base's own.
        vfs.szOsFile = b->szOsFile;
        vfs.mxPathname = b->mxPathname;
        vfs.zName = "rivanta-owner-only";
        vfs.xOpen = &ownerOnlyOpen;
        vfs.xDelete = &forwardDelete;
        vfs.xAccess = &forwardAccess;
        vfs.xFullPathname = &forwardFullPathname;
        // Optional methods stay null where the base lacks them, so SQLite sees the same
        // capabilities through the wrapper as through the base.
        vfs.xDlOpen = b->xDlOpen ? &forwardDlOpen : nullptr;
        vfs.xDlError = b->xDlError ? &forwardDlError : nullptr;
        vfs.xDlSym = b->xDlSym ? &forwardDlSym : nullptr;
        vfs.xDlClose = b->xDlClose ? &forwardDlClose : nullptr;
        vfs.xRandomness = &forwardRandomness;
        vfs.xSleep = &forwardSleep;
        vfs.xCurrentTime = &forwardCurrentTime;
        vfs.xGetLastError = b->xGetLastError ? &forwardGetLastError : nullptr;
        // These fields exist only from the structure version the base declares, and iVersion
        // copied above keeps the two in step.
        if (b->iVersion >= 2) vfs.xCurrentTimeInt64 = b->xCurrentTimeInt64 ? &forwardCurrentTimeInt64 : nullptr;
        if (b->iVersion >= 3) {
            vfs.xSetSystemCall = b->xSetSystemCall ? &forwardSetSystemCall : nullptr;
            vfs.xGetSystemCall = b->xGetSystemCall ? &forwardGetSystemCall : nullptr;
            vfs.xNextSystemCall = b->xNextSystemCall ? &forwardNextSystemCall : nullptr;
        }
        // The 1 makes the wrapper the default, so every database opened without naming a file
        // system uses it.
        sqlite3_vfs_register(&vfs, 1);
    });
}

}  // namespace rv::db
