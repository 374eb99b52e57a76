// POSIX regular expressions, basic and extended, over single-byte text.
// regcomp turns a pattern into a linked program of nodes; regexec runs the
// program against a string by backtracking in a fixed working area, without
// allocating; regfree releases the program. Errors are numbers, never texts.
// Nothing here calls the platform.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Compile flags.
enum : int {
    REG_EXTENDED = 0x01,
    REG_NOSUB = 0x02,    // no submatch reporting: regexec stops at the first match
    REG_ICASE = 0x04,
    REG_NEWLINE = 0x08,  // "." and "[^...]" skip newlines; ^ and $ also match at them
    REG_WHOLE = 0x40,    // the match starts at the string start and ends at its end
};

// Execution flags.
enum : int {
    REG_NOTBOL = 0x200,  // the string start is not a line start
    REG_NOTEOL = 0x400,  // the string end is not a line end
};

// Results of regexec (0 is a match) and error codes of regcomp.
enum : int {
    REG_NOMATCH = 1,
    REG_ECOLLATE = 2,  // bad collating symbol or equivalence class, or an empty name
    REG_EESCAPE = 3,   // a lone backslash at the end
    REG_ESUBREG = 6,   // back-reference to a group not yet closed
    REG_EBRACK = 7,    // "[" or "[:" "[=" "[." without its closing pair
    REG_EPAREN = 8,    // unbalanced parentheses
    REG_EBRACE = 9,    // the pattern ends inside an interval
    REG_ERANGE = 10,   // bad range end point, or the end before the start
    REG_ESPACE = 11,   // out of memory, or groups nested too deeply
    REG_BADRPT = 12,   // repetition with nothing to repeat
    REG_ECTYPE = 13,   // unknown character class
    REG_EMPTY = 14,    // an empty group
    REG_BADBR = 15,    // bad interval
    REG_INVARG = 16,   // a NULL pattern or subject, or records without an array
    REG_ESTACK = 18,   // regexec ran out of backtracking space or steps
};

// Groups may nest this deep; one more level gives REG_ESPACE, so that no
// pattern can make the compiler's recursion run away.
enum : int { REGEX_MAX_DEPTH = 255 };

struct RegexNode;
struct RegexBlock;

struct regex_t {
    int cflags;
    size_t re_nsub;          // number of parenthesised groups
    RegexBlock *re_blocks;   // every node block, chained, for regfree
    RegexNode *re_program;   // first node of the program
};

using regoff_t = int32_t;

// One reported group; slot 0 is the whole match. An unset group has null
// pointers and both offsets -1.
struct regmatch_t {
    const char *rm_sp;
    const char *rm_ep;
    regoff_t rm_so;
    regoff_t rm_eo;
};

// 0 with the record filled, or an error code with the record left empty
// (all zero) and nothing allocated.
int regcomp(regex_t *preg, const char *pattern, int cflags);

// 0 for a match (the first nmatch records filled), REG_NOMATCH, REG_INVARG
// or REG_ESTACK. Matching is leftmost, and longest from that start when
// records are wanted.
int regexec(const regex_t *preg, const char *string, size_t nmatch, regmatch_t pmatch[],
            int eflags);

// Releases the program and empties the record; harmless on a zeroed record
// and after a failed regcomp.
void regfree(regex_t *preg);

// The fixed part of regexec's budget of steps (about 67 million; eight per
// pair of subject bytes come on top); returns the previous one. Lets tests
// and the fuzz build give up sooner.
long set_regex_step_budget(long steps);

// The allocator behind node blocks, sets and strings (malloc unless
// replaced); returns the previous one. Lets tests run out of memory.
using RegexAllocator = void *(*)(size_t);
RegexAllocator set_regex_allocator(RegexAllocator alloc);

} // namespace norv
