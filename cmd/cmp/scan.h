// The inner loops of cmp: finding the first differing byte of two blocks
// and counting line feeds. Pure functions, a machine word at a time.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Index of the first byte where a and b differ, or n when they agree.
size_t first_difference(const unsigned char *a, const unsigned char *b, size_t n);

// Number of line feeds among the n bytes at p.
size_t count_newlines(const unsigned char *p, size_t n);

// Formats one listing line of cmp -l (octal) or -lx (hexadecimal) at out,
// exactly as "%6lu %3.3o %3.3o\n" or "%6lu  %02.2x  %02.2x\n" would, but for
// 64-bit byte numbers; returns its length (at most 40).
size_t format_listing(char *out, uint64_t byte, unsigned a, unsigned b, bool hex);

// Decimal text of a 64-bit number; returns its length (at most 20).
size_t format_decimal(char *out, uint64_t v);

// Parses an offset operand: an unsigned 32-bit number with base detection
// ("0x" hexadecimal, a leading "0" octal, else decimal), leading white space
// and one "+" allowed; an empty text is 0.
enum class OffsetParse { Ok, OutOfRange, Malformed };
OffsetParse parse_offset(const char *text, uint32_t *value);

} // namespace norv
