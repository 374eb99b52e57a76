// mkdir's mode parser: octal modes and symbolic modes in the style of chmod,
// with letters for the DOS attributes that the mode word carries (hidden,
// system, archive, temporary, compressed). Pure: it uses only the pure
// runtime (the mode word, string functions), so the parser can be
// table-tested and fuzzed on the build machine.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/base/mode.h"  // the mode word's bits

namespace norv {

// Every mode bit: permissions, the set-id/sticky positions (hidden, system,
// archive) and the attribute bits above the type.
constexpr uint32_t MODE_ALL = S_PERM_ | S_ARCHIVE | S_SYSTEM | S_HIDDEN | S_READONLY | S_OFFLINE |
                              S_TEMPORARY | S_COMPRESSED;

// Who letters: each class's permissions and the set-id/sticky positions
// that chmod gives it.
constexpr uint32_t WHO_USER = S_HIDDEN | S_ARCHIVE | 0700;
constexpr uint32_t WHO_GROUP = S_SYSTEM | S_ARCHIVE | 070;
constexpr uint32_t WHO_OTHER = S_ARCHIVE | 07;

// One operation of a parsed mode.
struct ModeClause {
    uint32_t who;    // the bits the clause may affect
    uint32_t clear;  // the bits "=" clears first
    uint32_t perm;   // the bits named by the permission letters
    char op;         // '+', '-' or '='
    char source;     // 0, 'u', 'g', 'o' (copy that class), 'X' (conditional execute)
};

enum class ModeError {
    None,
    Operator,  // unknown or missing operator in a symbolic mode
    Octal,     // an octal mode followed by something else
    TooLong,   // more clauses than the caller's array holds
};

// The number of records that any parse of `text` fits in: every record
// takes at least one character of the text (an operator, an "X", or a
// letter after an "X"), and an octal mode takes one.
size_t mode_clauses_needed(const char *text);

// Parses `text` into `clauses` (room for `capacity` records) and stores the
// number used in *count. `cmask` is the file-creation mask that a clause
// without who letters leaves alone. Never writes past `capacity`: a mode
// that needs more records gives ModeError::TooLong.
ModeError parse_mode(const char *text, uint32_t cmask, ModeClause *clauses, size_t capacity,
                     size_t *count);

// The mode after applying every clause in order to `start`.
uint32_t apply_mode(const ModeClause *clauses, size_t count, uint32_t start);

} // namespace norv
