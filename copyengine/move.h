// mv's per-file step: renames when it can, and across drives copies (a
// whole tree for a directory) and deletes the source only after the copy
// has been checked.
#pragma once

#include "runtime/base/compat.h"
#include "copyengine/state.h"
#include "runtime/fs/stat.h"

namespace norv {

// Moves `source` (its status `st`) to `target` (`target_st` its status, or
// NULL when it does not exist). 0 moved or skipped by the user, 1 failed,
// or a stop-the-run result of the copy (2).
int move_entry(const char *source, const struct stat *st, const char *target,
               const struct stat *target_st);

// Pure pieces, exposed for tests.

// True for a source whose base name is "." or "..": the current folder or
// its parent is never moved.
bool refused_source(const char *source);

// True when a copy whose target now has `copy` as its status holds what
// the source `st` had: a regular file of the same size whose modification
// time was carried (to within the two seconds that DOS times keep).
bool copy_verified(const struct stat *st, const struct stat *copy);

} // namespace norv
