// Character classes, case mapping and collation of the built-in locale,
// whose character set is the console's OEM code page 437. Every character
// test and case mapping of the runtime goes through these tables; nothing
// here calls the platform.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Flag bits of a character's class word.
enum : uint16_t {
    CC_LOWER = 0x001,
    CC_UPPER = 0x002,
    CC_DIGIT = 0x004,
    CC_HEX = 0x008,     // hexadecimal letter, A-F and a-f
    CC_SPACE = 0x010,
    CC_CNTRL = 0x040,
    CC_PUNCT = 0x080,
    CC_BLANK = 0x100,
    CC_GRAPH = 0x200,
    CC_PRINT = 0x400,
    CC_ALPHA = 0x800,
};

// The class word of a character 0-255; -1 (end of file) and any other
// value outside the table have no flag set.
uint16_t char_flags(int c);

int isalpha(int c);
int isupper(int c);
int islower(int c);
int isdigit(int c);
int isxdigit(int c);
int isalnum(int c);
int isspace(int c);
int ispunct(int c);
int isprint(int c);
int isgraph(int c);
int iscntrl(int c);
int isblank(int c);

// The letter of the other case; a letter without one, and anything that is
// not a letter, maps to itself.
int case_partner(int c);
int toupper(int c);
int tolower(int c);

// Comparison with every byte passed through toupper first: the difference
// of the first pair of folded bytes (unsigned) that differ, else 0.
int strcasecmp(const char *a, const char *b);
int strncasecmp(const char *a, const char *b, size_t n);

// Class names of bracket expressions. The wildcard matcher numbers them
// alphabetically: 1 alnum, 2 alpha, 3 blank, 4 cntrl, 5 digit, 6 graph,
// 7 lower, 8 print, 9 punct, 10 space, 11 upper, 12 xdigit.
enum {
    CLASS_ALNUM = 1, CLASS_ALPHA, CLASS_BLANK, CLASS_CNTRL, CLASS_DIGIT, CLASS_GRAPH,
    CLASS_LOWER, CLASS_PRINT, CLASS_PUNCT, CLASS_SPACE, CLASS_UPPER, CLASS_XDIGIT,
};

// The alphabetical number of the class named by `length` bytes at `name`
// (case-sensitive), or 0 for a name that is not a class.
int class_number(const char *name, size_t length);

// Nonzero when `c` belongs to the class numbered `number` (1-12); 0 for a
// non-member and for any other number.
int char_in_class(int c, int number);

// Every character 0-255 of the named class, in increasing order, in a
// static list (overwritten by the next call) stored at *list; returns the
// count, or -1 for a name that is not a class.
int class_members(const char *name, const uint16_t **list);

// The characters from `start` to `end` in collation order (byte order), in
// a static list stored at *list; returns the count (0 when start > end), or
// -1 when either end is not a character 0-255.
int collate_range(int start, int end, const uint16_t **list);

// The equivalence class of `c`: the character alone, in a static
// one-element list; returns 1, or -1 when `c` is not a character 0-255.
int collate_equivalents(int c, const uint16_t **list);

// The value of a collating symbol from the text between its brackets:
// exactly one character gives that character, anything else 0xFFFF.
constexpr unsigned COLLATE_INVALID = 0xFFFF;
unsigned collate_symbol(const char *text, size_t length);
unsigned collate_symbol(const char *text);

// The collating element at *cursor as an unsigned byte; the cursor moves
// on by one. -1 for a NULL cursor.
int next_collating_element(const char **cursor);

// The number of collating elements of the character set.
int collating_element_count();

} // namespace norv
