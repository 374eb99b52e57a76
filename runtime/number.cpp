/*
 * Parses a signed 32-bit integer from text in the manner of C strtol. It skips blanks and control
 * characters 9 to 13, takes a sign, then picks or confirms the base, and accumulates the digits as
 * a negative value so that INT32_MIN fits.
 */
#include "number.h"
#include "errno.h"

namespace norv {

namespace {

int digit_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above every allowed base, so the digit loop stops at the first character that is not a
    // digit.
    return 99;
}

bool hex_prefix(const char *p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

} // namespace

int32_t strtol(const char *text, char **end, int base)
{
    if (base < 0 || base > 36)
        return 0;
    const char *p = text;
    while (*p == ' ' || (*p >= 9 && *p <= 13))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (base <= 1) {
        if (hex_prefix(p)) {
            base = 16;
            p += 2;
        } else if (*p == '0') {
            base = 8;
            ++p;
        } else {
            base = 10;
        }
    } else if (base == 16 && hex_prefix(p)) {
        p += 2;
    }
    // Accumulate as a negative number, whose range is one larger.
    const int32_t limit = INT32_MIN;
    int32_t value = 0;
    bool overflow = false;
    for (int d; (d = digit_value(*p)) < base; ++p) {
        if (overflow)
            continue;
        // Subtracting each digit keeps value at or below zero. "-2147483648" ends exactly at
        // INT32_MIN, while the same digits without the sign are caught as overflow after the loop.
        int64_t next = (int64_t)value * base - d;
        if (next < limit)
            overflow = true;
        else
            value = (int32_t)next;
    }
    if (end)
        *end = (char *)p;
    if (!negative && value == limit)
        overflow = true;
    if (overflow) {
        errno = E_RANGE;
        return INT32_MAX;
    }
    return negative ? value : -value;
}

} // namespace norv
