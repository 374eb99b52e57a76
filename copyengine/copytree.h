// The upper layer of the copy engine shared by cp and mv: the driver that
// checks the operands and resolves each source's target, the per-operand
// step, the tree walker with its callback protocol and the tree copy.
#pragma once

#include "runtime/base/compat.h"
#include "copyengine/state.h"
#include "runtime/fs/stat.h"

namespace norv {

// Prints the usage (message 262) for `letters`; returns 2.
int copy_usage(const char *letters);

// The driver, after option parsing: argv[first..argc-1] are the operands.
// Returns the exit status 0, 1 or 2.
int copy_driver(int argc, char **argv, int first, const CopyProgram &program);

// One operand: a file goes to the per-file step, a directory (with
// COPY_RECURSIVE) is copied as a tree. 0, 1 or 2.
int copy_entry(const char *source, const char *target, const struct stat *target_st);

// Callback kinds.
enum WalkKind {
    WALK_OPENED = 0,      // a directory opened for reading, before its entries
    WALK_UNREADABLE = 1,  // a directory that could not be read (opened or listed)
    WALK_FILE = 2,        // an entry that is not a directory
    WALK_NO_STATUS = 3,   // an entry whose status could not be read
    WALK_LEAVE = 4,       // a directory after its entries
    WALK_ENTER = 5,       // a directory before it is opened
    WALK_LOOP = 6,        // a directory already on the walk's path (a link back): not entered
};
// Callback results.
enum : int {
    WALK_GO_ON = 0,
    WALK_FAILED = 1,        // go on; the walk's result becomes 1
    WALK_STOP = -1,         // stop the whole walk
    WALK_SKIP = -2,         // (enter, opened) skip the entries; success
    WALK_SKIP_FAILED = -4,  // (enter, opened) skip the entries; result 1
};
using WalkCallback = int (*)(const char *path, const struct stat *st, int kind, int depth);

// Walks the tree at `root`: a directory's other entries before its
// subdirectories, one directory open at a time. 0, 1 or -1.
int walk_tree(const char *root, WalkCallback callback);

// The tree-copy callback.
int copy_tree(const char *path, const struct stat *st, int kind, int depth);

// Makes the target directory for a source mode: the mode (less the
// creation mask unless COPY_PERMS), always owner read, write and search.
// mkdir's result.
int make_target_directory(const char *path, uint32_t mode);

} // namespace norv
