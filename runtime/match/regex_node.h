// The compiled form of a regular expression, shared by the compiler and the
// matcher: a linked program of nodes, each a kind, a next pointer and one
// operand, allocated from chained blocks of five.
#pragma once

#include "runtime/match/regex.h"

namespace norv {

enum RegexKind : uint8_t {
    RX_END,            // value 1: the program end; 0: the matcher's sentinel or an unused node
    RX_BOL,            // line start
    RX_BOL_NL,         // line start, also right after a newline
    RX_EOL,            // line end
    RX_EOL_NL,         // line end, also at a newline (not consumed)
    RX_ANY,
    RX_ANY_NOT_NL,
    RX_SET,            // set: one character whose bit is set
    RX_NSET,           // complement set
    RX_NSET_NL,        // complement set that never takes a newline
    RX_CHAR,           // chars[0]
    RX_CHAR2,          // chars[0] or chars[1] (a letter and its case partner)
    RX_STRING,         // text: 2-255 characters
    RX_WORD,           // value 0: start of a word; 1: end of a word
    RX_NOTHING,
    RX_BRANCH,         // target: the alternative; next: the following branch
    RX_NO_BRANCH,      // fails; next leads to the join
    RX_OPEN,           // value: group number
    RX_CLOSE,
    RX_SAVE,           // next is the group's RX_RESTORE, which only backtracking runs
    RX_RESTORE,
    RX_CLEAR,
    RX_BACKREF,        // value: group 1-9
    RX_REPEAT,         // repeat entry; next: continue
    RX_CONTINUE,       // next: test
    RX_TEST,           // loop: the counts; next: body
    RX_BODY,           // target: the repeated atom; next: the exit
    RX_SEARCH,         // value: the first-character hint, or -1
    RX_SEARCH_NL,      // search after newlines
};

// State of one counted repetition. The counter and the index of the
// current iteration's record change while matching; every change is undone
// on backtracking from the matcher's stack.
struct RegexLoop {
    uint8_t min;
    uint8_t max;        // 255 when unbounded
    uint8_t unbounded;
    uint8_t counter;    // iterations done; stays at 255 once there
    int32_t record;     // empty-iteration record of the current iteration
};

struct RegexNode {
    RegexKind kind;
    RegexNode *next;
    union {
        int value;
        unsigned char chars[2];
        RegexNode *target;
        uint8_t *set;      // 32 bytes, bit c of byte c/8
        char *text;
        RegexLoop loop;
    };
};

enum : int { REGEX_BLOCK_NODES = 5 };

struct RegexBlock {
    RegexBlock *link;
    RegexNode nodes[REGEX_BLOCK_NODES];
};

// Parses the bracket expression at *cursor (just past its "[") into a
// 256-bit set, with case partners added when `icase`; the cursor moves past
// the closing bracket. 0 or a regcomp error code.
int parse_bracket(const char **cursor, bool icase, uint8_t set[32], bool *complement);

inline bool set_has(const uint8_t *set, unsigned char c) { return set[c >> 3] >> (c & 7) & 1; }

} // namespace norv
