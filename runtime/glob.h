// The growable path vector shared by wildcard expansion and the start-up's
// argument vector builder.
#pragma once

#include "compat.h"

namespace norv {

struct glob_t {
    size_t gl_pathc;     // stored words
    char **gl_pathv;     // the vector
    size_t gl_offs;      // reserved leading slots
    size_t gl_first;     // first stored word
    size_t gl_capacity;  // slots allocated
};

enum : int {
    GLOB_NOCHECK = 0x08,  // keep the pattern when nothing matches
    GLOB_APPEND = 0x20,   // append to the vector
};

// Starts an empty vector with room for `capacity` slots; 0 or -1.
int glob_init(glob_t *g, size_t capacity);

// Stores a heap copy of `word` in the next slot, or a NULL (counted) when
// word is NULL. The vector doubles when it fills, so one slot is always free
// for the terminating NULL. 0, or -1 with errno set.
int glob_append(glob_t *g, const char *word);

// Hands a word with unquoted wildcards to the expander, which appends what
// it matches; with GLOB_NOCHECK a pattern that matches nothing is kept.
// Until pattern matching arrives the pattern itself is appended.
int glob(const char *pattern, int flags, int (*errfunc)(const char *, int), glob_t *g);

} // namespace norv
