// Names in the code page of the file functions (OEM), and the two marks the
// runtime puts into names it cannot hand to the system as they are. Pure
// logic: no Win32 calls.
//
// A character that the OEM code page cannot spell is kept as NAME_UNSPELLABLE
// (the control character SUB), never as a lookalike or as "?". A listed entry
// that cannot be spelled, or that the system would take for another name,
// starts with NAME_REFUSED. Both are control characters, which the system
// refuses in every name (ERROR_INVALID_NAME), so a marked name never reaches
// a file, whoever passes it on; the runtime's own calls refuse it first with
// the error that says why (see path_fault).
#pragma once

#include "runtime/base/compat.h"

namespace norv {

enum : char {
    NAME_UNSPELLABLE = '\x1A',
    NAME_REFUSED = '\x01',
};

// Why a name listed by the system cannot be handed on as it is: 0 when it
// can; 1113 (no translation) when it holds NAME_UNSPELLABLE; 123 (invalid
// name) when the system would read it as another name: trailing dots or
// spaces, a separator, ":", a wildcard or a control character inside it,
// or "." or ".." as anything but the first two entries (`position` counts
// the entries of the listing from 1).
int listed_name_fault(const char *name, unsigned long position);

// Puts NAME_REFUSED in front of the name in place; `size` is the buffer's
// size, and the name loses its last character when it would not fit.
void refuse_name(char *name, size_t size);

// The error any use of `path` must fail with: 0 for an ordinary path; 1113
// or 123 (as listed_name_fault decided) for a path through a refused entry;
// 2 (not found) for an unspellable character written by the user.
int path_fault(const char *path);

// When path_fault finds a fault: sets errno to it and returns true.
bool path_refused(const char *path);

// How a name's byte is shown in messages: "?" for an unspellable character,
// nothing (0) for the refusal mark, the byte itself otherwise.
inline char shown_char(char c)
{
    return c == NAME_UNSPELLABLE ? '?' : c == NAME_REFUSED ? 0 : c;
}

} // namespace norv
