// The reader of bracket expressions, shared by file-name patterns and
// regular expressions. Members are single characters, ranges in collation
// order, collating symbols "[.x.]", equivalence classes "[=x=]" and
// character classes "[:name:]", all through the character services of the
// built-in locale; a backslash is an ordinary member, and a "]" or "-"
// right after the opening (and the complement mark) is a member. What the
// two dialects do differently is passed in; case folding and the
// complement are applied by the caller.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

struct BracketSyntax {
    char complement;          // right after the "[", complements the set
    bool chain_ranges;        // the end of a range may start another: "a-c-e"
    bool names_must_close;    // "[:", "[=" or "[." without its closing pair is an error, not a "["
    bool symbol_equivalents;  // an equivalence class may spell its character "[.x.]"
};

// The first fault found in a bracket expression.
enum BracketError : int {
    BRACKET_OK,
    BRACKET_COLLATE,   // a collating symbol or equivalence class that is not one character; an empty class name
    BRACKET_CTYPE,     // an unknown class name
    BRACKET_RANGE,     // a class or equivalence class as a range end, or an end below the start
    BRACKET_UNCLOSED,  // no closing "]"; a name without its closing pair (names_must_close)
};

// Characters 0-255: bit c % 8 of byte c / 8.
struct CharSet {
    uint8_t bits[32];
    bool has(unsigned char c) const { return bits[c >> 3] >> (c & 7) & 1; }
    void add(unsigned char c) { bits[c >> 3] |= uint8_t(1u << (c & 7)); }
};

struct Bracket {
    CharSet members;  // as written: not folded, not complemented; never the character 0
    bool complement;
    int error;        // a BracketError; reading goes on past a fault to the closing "]"
    const char *end;  // just past the closing "]"; NULL when there is none
};

// Reads the bracket expression whose text starts at `p`, just past its
// "[", and may run up to `limit`.
Bracket read_bracket(const char *p, const char *limit, const BracketSyntax &syntax);

} // namespace norv
