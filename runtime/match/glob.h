// Wildcard expansion: glob turns a pattern into the sorted list of existing
// paths it matches, listing only the directories of components that hold
// "*", "?" or "[". The same growable path vector is the start-up's argument
// vector builder.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

struct glob_t {
    size_t gl_pathc;      // paths stored
    char **gl_pathv;      // the vector, reserved slots included
    size_t gl_offs;       // reserved NULL slots at the start
    char **gl_first;      // the first stored path: gl_pathv + gl_offs
    size_t gl_capacity;   // slots allocated
};

// Flags of glob.
enum : int {
    GLOB_ERR = 0x01,       // stop when a directory cannot be opened
    GLOB_MARK = 0x02,      // append "/" to paths that name directories
    GLOB_NOSORT = 0x04,    // leave the new paths in directory order
    GLOB_NOCHECK = 0x08,   // keep the pattern when nothing matches
    GLOB_DOOFFS = 0x10,    // honour gl_offs
    GLOB_APPEND = 0x20,    // append to the paths of an earlier call
    GLOB_NOESCAPE = 0x40,  // backslash is ordinary in patterns
};

// Results of glob.
enum : int {
    GLOB_ABORTED = -1,
    GLOB_NOSPACE = -2,
    GLOB_NOMATCH = -3,
};

// Called with a directory that cannot be opened (as the pattern spells it,
// with its separator; empty for the current directory) and errno, and with
// the path of a listed entry the pattern matches but that never matches
// because it cannot be handed on (marked as names.h says) and the error
// every use of it gives; a nonzero answer stops the expansion.
using glob_errfunc = int (*)(const char *dir, int error);

// 0, or GLOB_ABORTED, GLOB_NOSPACE, GLOB_NOMATCH.
int glob(const char *pattern, int flags, glob_errfunc errfunc, glob_t *g);

// The start-up's builder: an empty vector of `capacity` slots, and a heap
// copy of `word` (or a counted NULL) in the next slot, doubling when the
// vector fills so that one slot stays free. 0, or -1 with errno set.
int glob_init(glob_t *g, size_t capacity);
int glob_append(glob_t *g, const char *word);

// The matcher with case folding unless DUALCASE is set (any value):
// 0 match, 1 no match, 2 out of memory. Flags as in pattern.h.
int pattern_match(const char *pattern, const char *name, int flags);

} // namespace norv
