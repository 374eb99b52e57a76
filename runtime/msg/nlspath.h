// The catalog search path: a template of candidates separated by ";", each
// expanded with the catalog name and the parts of a locale name. Pure text
// work; whether a candidate exists is asked through a callback.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Every expanded candidate must fit in this many bytes, NUL included.
constexpr size_t NLSPATH_MAX = 260;

// Expands the candidate [candidate, candidate + length) into out
// (NLSPATH_MAX bytes): %N the name, %L the whole locale, %l its language,
// %t its territory, %c its code set, %m its modifier, %% one "%"; a "%"
// before any other character stays with it. An empty candidate stands for
// the name itself. False when the result would reach NLSPATH_MAX bytes
// (out then holds nothing useful).
bool nlspath_expand(const char *candidate, size_t length, const char *name,
                    const char *locale, char *out);

// Expands the candidates of `templ` in order and stops at the first one that
// `exists` accepts, leaving it in out (NLSPATH_MAX bytes). False when the
// locale is NULL, when no candidate is accepted, or when an expansion is too
// long (the search ends there).
bool nlspath_search(const char *templ, const char *name, const char *locale,
                    bool (*exists)(const char *path, void *context), void *context,
                    char *out);

} // namespace norv
