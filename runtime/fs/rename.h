// Renaming and the access test. rename works around the differences of the
// two Windows families: a file replaces an existing file as on POSIX
// systems, a directory never replaces anything, and an old target that is
// in the way is moved aside (never deleted) until the new name is taken,
// so a rename that fails leaves both files as they were.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/base/platform.h"

namespace norv {

// Error numbers met by rename and access.
enum : int {
    W_ACCESS_DENIED = 5,
    W_NOT_SAME_DEVICE = 17,
    W_ALREADY_EXISTS = 183,
};

// Gives `existing` the name `new_name`. Paths on different drive letters
// fail with errno 17 without asking the system. 0, or -1 with errno.
int rename(const char *existing, const char *new_name);

// `mode`: 0 exists, 1 execute, 2 write, 4 read, or a sum. 0, or -1 with
// errno (1 for a mode above 7, 5 when the access is not granted, else the
// status query's error).
int access(const char *path, int mode);

// True when both names reach one entry and their full names differ only in
// the case of letters (a case-only rename such as "Foo" to "foo").
bool names_differ_only_in_case(const char *a, const char *b);

// Pure pieces, exposed for tests.

// The one-based drive of a path that begins with a letter and ":" (A and a
// are 1), else 0.
int path_drive(const char *path);

// True when `a` and `b` lie on different drives; a path without a drive
// letter lies on `current` (one-based; 0 when the current directory is on
// no drive letter).
bool on_other_drives(const char *a, const char *b, int current);

// What is known when the first MoveFileA has failed.
struct RenameFailure {
    Family family;
    unsigned long error;   // MoveFileA's error
    bool source_is_file;   // the existing path has a status and is not a directory
    bool target_is_file;   // the new path exists and is not a directory
    bool same_entry;       // both names reach one entry (a case-only rename, an alias)
};

// Whether the move is tried once more with the old target moved aside:
// "already exists" on both families and "access denied" on the NT family
// for a file onto a file; "file not found" on the Windows 95 family, which
// says so when the new name exists, for a file onto a file. Never when the
// two names reach one entry.
bool rename_retries(const RenameFailure &f);

// A temporary name in the folder of `target`: `stem` (three characters),
// five hex digits of `serial` and ".tmp", as "~mv0002a.tmp". false when it
// does not fit `size` bytes.
bool temporary_beside(const char *target, const char *stem, unsigned serial, char *out,
                      size_t size);

// The name under which an old target waits while the move is retried:
// "~mvNNNNN.tmp" in the target's folder (temporary_beside).
bool aside_name(const char *target, unsigned serial, char *out, size_t size);

// access's decision for a status mode: 0, or the error number to fail with.
int access_error(uint32_t st_mode, int mode);

} // namespace norv
