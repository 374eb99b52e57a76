// Reading integers from text. One scanner reads the digits for every caller
// (strtol, cmp's offsets, the catalog's and gencat's message numbers,
// printf's widths); the callers differ only in the limit they give it and
// in what they accept around the digits.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// The result of scanning digits.
struct ScannedNumber {
    uint64_t value;    // at most the limit; the limit itself when it overflowed
    bool overflow;     // a digit would have taken the value beyond the limit
    const char *end;   // the first character that is not a digit of the base
};

// Reads the digits of `base` (2 to 36; "0"-"9", then letters of either case)
// from `text`, at most `max_chars` of them. Digits beyond `limit` are still
// consumed but no longer accumulated.
ScannedNumber scan_digits(const char *text, unsigned base, uint64_t limit,
                          size_t max_chars = SIZE_MAX);

// A number with the C library's surroundings: white space (9-13 and space),
// one optional sign, and with base 0 or 1 the prefix that chooses it ("0x"
// or "0X" 16, another leading "0" 8, else 10); base 16 skips a "0x" too.
// `digits` tells where the digits began (after the sign and prefix).
struct ScannedInteger {
    ScannedNumber number;
    bool negative;
    const char *digits;
};
ScannedInteger scan_integer(const char *text, int base, uint64_t limit);

// The C library's strtol over 32-bit values, with base detection for bases
// 0 and 1. Out of range: errno -5 and 2147483647, for either sign.
int32_t strtol(const char *text, char **end, int base);

} // namespace norv
