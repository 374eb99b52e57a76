// Directory and attribute changes: make and remove directories, delete
// files, permission bits (the DOS attributes and NTFS compression), access
// and modification times, the current time, and the making of a path's
// missing parents. POSIX-style arguments ("/" or "\" separators, the mode
// word of stat.h, seconds since 1970); 0, or -1 with errno set. The file
// creation mask is set with umask (fd.h).
#pragma once

#include "runtime/base/compat.h"
#include "runtime/fs/dostime.h"
#include "runtime/fs/stat.h"

namespace norv {

// Gives an entry exactly `attributes` (DOS attribute bits). Read-only goes
// on in a second call, after hidden and system: a file system that keeps
// those apart from the permission bits may refuse to change them on a file
// that is already read-only, and still report success (Wine run by an
// ordinary user does).
bool set_attributes(const char *path, uint32_t attributes);

// Makes a directory with `mode` less the creation mask; read-only when no
// write bit is left, compressed when its parent made it so. When its
// attributes cannot be set the directory stays and the call fails.
int mkdir(const char *path, uint32_t mode);

// Remove a directory or delete a file. Read-only, hidden and system are
// cleared for the delete and put back when it fails.
int rmdir(const char *path);
int unlink(const char *path);

// Sets the attributes that `mode` asks for (mode_to_attributes) and, when
// the compressed bit differs from the file's, compresses or decompresses it.
int chmod(const char *path, uint32_t mode);

struct utimbuf {
    time_t actime;   // last access
    time_t modtime;  // last write
};

// Sets a file's or directory's access and write times (NULL: both to now),
// to the even second below. The time EMPTY_DOS_TIME leaves that time as it
// was; times after 2107 store 2107-12-31 23:59:58, times before 1980 store
// 1980-01-01. A directory that cannot be opened is a failure on the NT
// family; the Windows 95 family cannot open directories and reports success.
int utime(const char *path, const struct utimbuf *times);

// Seconds since 1970 UTC, also stored in *out when `out` is not NULL.
time_t time(time_t *out);

// Makes every missing parent directory of `path` (not the path itself).
// The string is cut and restored in place. 0 when all parents exist
// afterwards; -1 with errno 3 when a parent is not a directory, or the
// error of the status query or mkdir.
int make_parent_directories(char *path);

} // namespace norv
