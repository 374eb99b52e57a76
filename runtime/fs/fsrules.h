// The decisions behind the directory and attribute changes (fsops.h), kept
// free of Win32 calls: which attributes a directory gets, when a compression
// request is sent and in which order it meets the read-only attribute, which
// attributes a failed delete puts back, how a path names its parent, and
// how a directory stream shapes its path and reads a failing find call.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/base/mode.h"  // the attribute bits and the mode word

namespace norv {

// The mode chmod gives a directory that mkdir has just made: the compression
// it inherited from its parent kept (as `made_mode`, its status, shows it),
// the directory type, and the bits of the creation mask removed.
uint32_t mkdir_mode(uint32_t mode, uint32_t made_mode, int mask);

// What chmod does for wanted attributes when the path has `current` ones.
// A compression request needs write access, so a read-only attribute that
// is wanted is set only after the request: `first` is set before it and
// `last` (when `set_last`) after it.
struct ChmodPlan {
    uint32_t first;
    bool compress_request;  // send FSCTL_SET_COMPRESSION
    uint16_t format;        // 1 compress, 0 decompress
    bool set_last;
    uint32_t last;
};
ChmodPlan plan_chmod(uint32_t wanted, uint32_t current);

// The attributes that SetFileAttributesA can give back to an entry that had
// `attributes`; rmdir and unlink put these back when the delete fails.
uint32_t settable_attributes(uint32_t attributes);

// Where make_parent_directories cuts `path` to name its parent: the index of
// the character that becomes the terminator, or 0 when the path has no
// parent to make (no separator, or only leading ones). A separator after
// "X:" stays with the parent ("c:/x" gives "c:/").
size_t parent_cut(const char *path);

// True when the last component of `path` is "." (the path is "." or ends in
// a separator followed by "."): such a parent is never made.
bool last_component_is_dot(const char *path);

// The creation mask in force while make_parent_directories makes a parent:
// only the group and other bits of `mask`, so the owner keeps read, write
// and search permission on every directory it makes.
int parent_mask(int mask);

// Directory streams (dirent.h).

enum : size_t { DIR_PATH_SIZE = 260 };  // a stream's path buffer, terminator included

// Whether opendir appends a separator to `path`: not to a bare "X:" and not
// after a final "/" or "\".
bool dir_needs_separator(const char *path, size_t length);

// Whether a path of `length` characters, the separator it may need, "*.*"
// and the terminator fit DIR_PATH_SIZE bytes.
bool dir_path_fits(const char *path, size_t length);

// Whether a failing find call's error means "no more entries" rather than a
// failure: 18 (no more files) and, for the first call, 2 (nothing at all).
bool find_error_is_end(unsigned long error, bool first_call);

} // namespace norv
