/*
 * Implements the C string and memory routines in the norv namespace; strcpy, strcat, strspn,
 * strcspn and strstr are built on strlen, memcpy, strchr and strncmp.
 */
#include "runtime/base/string.h"

// The memory primitives forward to the compiler's builtins, which become
// inline code or the system library's tuned routines; the rest are short
// loops with the C library's semantics.

namespace norv {

size_t strlen(const char *s) { return __builtin_strlen(s); }

int strcmp(const char *a, const char *b)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    while (*p && *p == *q)
        ++p, ++q;
    // Bytes compare as unsigned, so one above 127 sorts after every ASCII byte; the result is the
    // difference of the first unequal pair.
    return *p - *q;
}

int strncmp(const char *a, const char *b, size_t n)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (; n; --n, ++p, ++q) {
        if (*p != *q)
            return *p - *q;
        // Both bytes are equal here, so a NUL means both strings ended alike within n.
        if (!*p)
            break;
    }
    return 0;
}

char *strcpy(char *dst, const char *src)
{
    // strlen plus one so the terminator is copied too.
    memcpy(dst, src, strlen(src) + 1);
    return dst;
}

char *strncpy(char *dst, const char *src, size_t n)
{
    size_t i = 0;
    for (; i < n && src[i]; ++i)
        dst[i] = src[i];
    // Zero-fills the rest of dst; when src has n or more characters, dst gets no terminator.
    for (; i < n; ++i)
        dst[i] = 0;
    return dst;
}

char *strcat(char *dst, const char *src)
{
    strcpy(dst + strlen(dst), src);
    return dst;
}

char *strchr(const char *s, int c)
{
    for (;; ++s) {
        // Tested before the end, so searching for 0 returns the terminator.
        if (*s == (char)c)
            return (char *)s;
        if (!*s)
            return nullptr;
    }
}

char *strrchr(const char *s, int c)
{
    const char *hit = nullptr;
    for (;; ++s) {
        if (*s == (char)c)
            hit = s;
        if (!*s)
            return (char *)hit;
    }
}

char *strstr(const char *hay, const char *needle)
{
    size_t n = strlen(needle);
    for (; *hay; ++hay)
        if (!strncmp(hay, needle, n))
            return (char *)hay;
    // An empty needle matches inside the loop at hay's first character; only an empty hay reaches
    // here with it.
    return n ? nullptr : (char *)hay;
}

size_t strspn(const char *s, const char *accept)
{
    size_t i = 0;
    // The NUL test must come first: strchr would find accept's own terminator for a NUL byte.
    while (s[i] && strchr(accept, s[i]))
        ++i;
    return i;
}

size_t strcspn(const char *s, const char *reject)
{
    size_t i = 0;
    while (s[i] && !strchr(reject, s[i]))
        ++i;
    return i;
}

void *memcpy(void *dst, const void *src, size_t n) { return __builtin_memcpy(dst, src, n); }
void *memmove(void *dst, const void *src, size_t n) { return __builtin_memmove(dst, src, n); }
void *memset(void *dst, int c, size_t n) { return __builtin_memset(dst, c, n); }
int memcmp(const void *a, const void *b, size_t n) { return __builtin_memcmp(a, b, n); }

void *memchr(const void *s, int c, size_t n)
{
    const unsigned char *p = (const unsigned char *)s;
    for (; n; --n, ++p)
        if (*p == (unsigned char)c)
            return (void *)p;
    return nullptr;
}

void *memccpy(void *dst, const void *src, int c, size_t n)
{
    unsigned char *d = (unsigned char *)dst;
    const unsigned char *p = (const unsigned char *)src;
    // d already points past the copied c.
    for (; n; --n)
        if ((*d++ = *p++) == (unsigned char)c)
            return d;
    return nullptr;
}

} // namespace norv
