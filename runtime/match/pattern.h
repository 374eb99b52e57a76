// File-name patterns: "*", "?", bracket expressions, escapes, groups with
// back-references and the five pattern-list operators ?( *( +( @( !( with
// "|" (any) and "&" (all). Pure logic: no platform calls, no environment;
// the entry that reads DUALCASE is pattern_match in glob.h.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Matcher flags.
enum : int {
    PM_PATHNAME = 0x01,  // a slash is matched only by a slash
    PM_NOESCAPE = 0x02,  // backslash is an ordinary character
    PM_PERIOD = 0x04,    // a leading period must be matched explicitly
    PM_CASEFOLD = 0x08,  // letter case is ignored
    PM_START = 0x10,     // the position is the start of the name
};

// Results.
enum : int {
    PM_MATCH = 0,
    PM_NOMATCH = 1,
    PM_NOMEM = 2,
};

// A pattern compiled once for many names. Opaque; from the heap.
struct Pattern;

// Compiles `length` bytes of `pattern` under `flags` (used as given; the
// caller decides case folding). PM_MATCH with *out set, or PM_NOMEM.
int pattern_compile(const char *pattern, size_t length, int flags, Pattern **out);

// Matches the whole of `name`: PM_MATCH or PM_NOMATCH. A match whose
// search would run past a fixed budget of steps, or nest deeper than the
// matcher's stack allows, ends as PM_NOMATCH; PM_NOMEM only when the
// matcher's own memory for groups cannot be had.
int pattern_execute(const Pattern *compiled, const char *name);

void pattern_free(Pattern *compiled);

// Compile, execute and free in one call, with the flags used as given.
int match_pattern(const char *pattern, const char *name, int flags);

} // namespace norv
