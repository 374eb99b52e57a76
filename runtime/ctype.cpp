/*
 * Maps case for ASCII letters only and compares strings without regard to case on top of that
 * mapping.
 */
#include "ctype.h"

namespace norv {

int toupper(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
int tolower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

int strncasecmp(const char *a, const char *b, size_t n)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (; n; --n, ++p, ++q) {
        int x = toupper(*p), y = toupper(*q);
        if (x != y)
            return x - y;
        if (!*p)
            break;
    }
    return 0;
}

// (size_t)-1 makes the bound unreachable, so only a difference or a NUL stops the loop.
int strcasecmp(const char *a, const char *b) { return strncasecmp(a, b, (size_t)-1); }

} // namespace norv
