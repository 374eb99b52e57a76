// The compiled form of a file-name pattern, shared by the compiler and the
// matcher: a graph of nodes in one heap block. Every sequence is a chain
// linked through `next` and closed by an END node, a bracket expression
// becomes a 256-bit set of the name characters it accepts (case folding and
// complement already applied), and a pattern list points to its
// alternatives, each a chain of "&" conjuncts.
#pragma once

#include "runtime/match/bracket.h"
#include "runtime/match/pattern.h"

namespace norv {

enum PatternKind : uint8_t {
    PN_END,      // end of a sequence: the position must be the end
    PN_CHAR,     // one literal character (folded when folding)
    PN_ANY,      // "?"
    PN_STAR,     // "*"
    PN_SET,      // a bracket expression
    PN_FAIL,     // never matches: an unusable bracket, a trailing backslash, a broken list
    PN_OPEN,     // "(" of a group: records where its text begins
    PN_CLOSE,    // ")" of a group: records where it ends
    PN_BACKREF,  // "\1" to "\9"
    PN_LIST,     // ?( *( +( @( !(
};

struct PatternNode {
    uint8_t type;
    uint8_t op;     // list operator character
    uint8_t ch;     // PN_CHAR: the character; PN_BACKREF: the group number
    uint8_t group;  // PN_OPEN, PN_CLOSE, PN_LIST: group number 1-9, or 0
    int32_t next;   // the following node of the sequence
    int32_t arg;    // PN_SET: set index; PN_LIST: first alternative
    int32_t most;   // PN_LIST: the longest text one occurrence can take, or PATTERN_UNBOUNDED
};

constexpr int32_t PATTERN_UNBOUNDED = -1;

// One "&" conjunct of a list alternative; the first conjunct of each
// alternative also links the next alternative.
struct PatternBranch {
    int32_t seq;
    int32_t next_conj;
    int32_t next_alt;
};

struct Pattern {
    int flags;
    int start;        // first node of the whole pattern
    bool never;       // nested too deeply: matches nothing
    bool simple;      // no lists, no back-reference to an existing group
    bool backrefs;    // groups must be recorded
    unsigned refs;    // bit n: group n is referred to
    PatternNode *nodes;
    PatternBranch *branches;
    CharSet *sets;
    int node_count, branch_count, set_count;
};

} // namespace norv
