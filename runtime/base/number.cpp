/*
 * Turns text into integers through one digit scanner that caps its 64-bit value at the caller's
 * limit. scan_integer skips white space, a sign and a base prefix first, and strtol checks the
 * sign against the 32-bit range afterwards.
 */
#include "runtime/base/number.h"
#include "runtime/base/errno.h"

namespace norv {

namespace {

unsigned digit_value(char c)
{
    if (c >= '0' && c <= '9') return unsigned(c - '0');
    if (c >= 'a' && c <= 'z') return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z') return unsigned(c - 'A' + 10);
    // 99 is above every base up to 36, so any other character ends the scan.
    return 99;
}

bool hex_prefix(const char *p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

} // namespace

ScannedNumber scan_digits(const char *p, unsigned base, uint64_t limit, size_t max_chars)
{
    ScannedNumber r{0, false, p};
    for (unsigned d; max_chars && (d = digit_value(*p)) < base; ++p, --max_chars) {
        // Once over the limit, digits are still consumed so that end lands past all of them.
        if (r.overflow)
            continue;
        // Tests value * base + d > limit without overflowing: with limit 255, base 10 and value
        // 25, digit 6 gives (255-6)/10 = 24 < 25, so the value saturates at 255; digit 5 gives 25,
        // which passes, and the value becomes 255.
        if (r.value > (limit - d) / base || d > limit) {
            r.overflow = true;
            r.value = limit;
        } else {
            r.value = r.value * base + d;
        }
    }
    r.end = p;
    return r;
}

ScannedInteger scan_integer(const char *text, int base, uint64_t limit)
{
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
    return {scan_digits(p, unsigned(base), limit), negative, p};
}

int32_t strtol(const char *text, char **end, int base)
{
    if (base < 0 || base > 36)
        return 0;
    // The magnitude may reach 2147483648, which only a negative value takes.
    ScannedInteger s = scan_integer(text, base, 0x80000000u);
    if (end)
        *end = const_cast<char *>(s.number.end);
    // A positive 2147483648 fits the scan's limit but not an int32, so it is out of range as well.
    if (s.number.overflow || (!s.negative && s.number.value == 0x80000000u)) {
        errno = E_RANGE;
        return INT32_MAX;
    }
    // Negating in unsigned arithmetic keeps 2147483648 from overflowing; it becomes INT32_MIN.
    return s.negative ? int32_t(0u - uint32_t(s.number.value)) : int32_t(s.number.value);
}

} // namespace norv
