// File status: the POSIX status record filled from what Win32 reports about
// a path (its find entry, its attributes and, on the NT family, an open
// handle). The mode word and its attribute bits are in mode.h, the times'
// calendar in dostime.h.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/base/mode.h"  // st_mode's bits
#include "runtime/fs/dostime.h"  // time_t

struct _WIN32_FIND_DATAA;  // the find entry of directory reading

namespace norv {

struct stat {
    uint32_t st_dev;    // drive number: 1 for A ... 26 for Z; 0 for UNC names
    uint16_t st_ino;    // 3; 2 for a directory known only by its attributes
    uint32_t st_mode;   // type, permission and attribute bits
    int16_t st_nlink;   // link count
    uint16_t st_uid;    // owner number (owner selection only)
    uint16_t st_gid;    // group number (group selection only)
    uint64_t st_size;   // the whole size; 0 for directories known by attributes
    time_t st_atime;    // last access
    time_t st_mtime;    // last write
    time_t st_ctime;    // creation
};

// Field-selection word: which optional fields stat computes.
enum : uint32_t {
    SF_OWNER = 0x1,     // st_uid from the security descriptor
    SF_GROUP = 0x2,     // st_gid from the security descriptor
    SF_ATIME = 0x4,
    SF_MTIME = 0x8,
    SF_CTIME = 0x10,
    SF_DEV = 0x20,      // st_dev from the path
    SF_LINKS = 0x80,    // link count and index from an open handle (NT)
    SF_INDEX = 0x200,   // as SF_LINKS, index from the native query
    SF_PROGRAMS = 0x17C,  // the word of every program
};

// The process's selection word (SF_PROGRAMS unless a test changed it).
uint32_t stat_fields();
// For test programs only: selects other fields. The programs never call it.
void stat_select_fields(uint32_t word);

// 0, or -1 with errno: 1 for a NULL path; 2 for an empty one or one with
// wild cards; -2 when the full name does not fit 260 bytes; otherwise the
// system's error.
int stat(const char *path, struct stat *st);

// The record of an entry that directory reading has fetched: `dir` is the
// directory's path as the reader keeps it (ending in a separator, or a bare
// "X:"), `dir_length` its length, `entry` the current find entry. Nothing is
// queried; st_dev is 0. 0, or -1 with errno -2 when the composed name would
// be longer than 258 characters.
int stat_dirent(const char *dir, size_t dir_length, const _WIN32_FIND_DATAA *entry,
                struct stat *st);

// 1 when the system reports attributes for `name`, else 0.
int file_exists(const char *name);

// Pure pieces, exposed for tests.

// Drive number of a full name: 1-26 for "X:...", 0 for a UNC name, -1 when
// only the current directory can tell.
int drive_number_of(const char *name);

// The Windows 95 repair of a full name (`given` is what the caller passed).
void win95_repair(const char *given, char *full);

// True when the Windows 95 family lists `name` wrongly as its first entry
// and its attributes are to be asked instead (roots and share roots).
bool win95_root_shape(const char *name);

} // namespace norv
