// Path services shared by several units: the current drive, the current
// directory of any drive, a chdir that keeps the per-drive "=X:" entries,
// the root of a path's volume and the rule that decides whether names read
// from a volume are shown in lower case.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/base/pathchar.h"  // is_separator

namespace norv {

enum : size_t { PATH_MAX_ = 260 };  // the platform's path buffer, terminator excluded

// Zero-based number of the current directory's drive (A = 0), or -1 when
// the current directory is not on a drive letter (a UNC directory) or
// cannot be read (errno 8 when memory is short).
int current_drive();

// The current directory of a drive (one-based; 0 = the current drive),
// stored in `out` (at least 260 bytes) without its "X:\" in front: empty at
// the root. Reads the drive's directory through the full-path query of
// "X:", so the process's current directory never changes. 0 or -1.
int getcwd_drive(int drive, char *out);

// Changes the current directory and records it as the "=X:" entry of its
// drive, in the process environment and in drive_dirs. A path longer than
// 260 characters fails with errno -2 (name too long). 0 or -1.
int chdir(const char *path);

// Sets the environment variable `name` (such as "=D:") to `value` and puts
// "name=value" into drive_dirs, replacing an entry of the same name. 1 on
// success, 0 on failure (errno is not set).
int set_drive_dir(const char *name, const char *value);

// A new heap string naming the root of the path's volume ("D:\",
// "//host/share\"), or NULL (a UNC name without a share, or no memory). A
// NULL path names the current drive. The caller frees the result.
char *volume_root(const char *path);

// Nonzero when names read from the volume of `path` are to be shown in
// lower case (also when the volume cannot be queried).
int names_need_folding(const char *path);

// Every upper-case letter of `name` replaced in place by its lower-case
// partner; returns `name` (NULL stays NULL).
char *fold_name(char *name);

// Pure pieces, exposed for tests.

// volume_root with the current directory given: it decides for a NULL
// path and for a name on neither a drive letter nor a UNC share.
char *volume_root_on(const char *path, const char *cwd);

// The folding decision from a volume's answers: `queried` false when
// GetVolumeInformationA failed.
bool folding_rule(bool queried, uint32_t fs_flags, uint32_t max_component,
                  const char *fs_name);

// Zero-based drive of a current-directory text: a letter followed by ":"
// gives 0-25; anything else -1.
int drive_of_directory(const char *dir);

} // namespace norv
