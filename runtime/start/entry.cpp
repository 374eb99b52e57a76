// The process entry of every program on the runtime. Programs are linked
// without the C runtime's start-up files and libraries: the system calls
// norv_start directly, which runs the static constructors (if any) and hands
// over to the runtime's start-up. This unit also supplies the memory and
// string functions that the compiler calls by their C names (block copies,
// struct assignment, zero-filling, and the builtins that the runtime's string
// unit uses for strlen and memchr); libgcc supplies stack probing and, on 32-bit
// targets, the 64-bit division helpers.
// Test programs built on GoogleTest keep the C runtime and do not link this.
#include "runtime/start/startup.h"

extern "C" {

// The linker collects the constructors of the program between a leading -1
// and a trailing 0; they are run from the last to the first, as the C
// runtime does. Static destructors have no place here: an object that needs
// one refers to the C library's atexit, and such a program fails to link
// rather than skip the destructor.
extern void (*__CTOR_LIST__[])();

void *memcpy(void *dst, const void *src, size_t n);
void *memmove(void *dst, const void *src, size_t n);
void *memset(void *dst, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
size_t strlen(const char *s);
void *memchr(const void *s, int c, size_t n);

// The system calls the entry with a stack aligned to 4 bytes on 32-bit
// Windows; the compiler's code expects 16.
__attribute__((force_align_arg_pointer, noreturn, used)) void norv_start()
{
    size_t n = 0;
    while (__CTOR_LIST__[n + 1])
        ++n;
    for (; n > 0; --n)
        __CTOR_LIST__[n]();
    norv::_main();
}

// The string instructions are as fast as anything for the block sizes the
// programs move, and keep the compiler from turning a loop written here back
// into a call of the function itself.
void *memcpy(void *dst, const void *src, size_t n)
{
    void *d = dst;
    __asm__ volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
    return dst;
}

void *memmove(void *dst, const void *src, size_t n)
{
    const char *s = static_cast<const char *>(src);
    char *d = static_cast<char *>(dst);
    if (d <= s || d >= s + n)
        return memcpy(dst, src, n);
    // Overlapping with the target above the source: copy from the end down.
    s += n - 1;
    d += n - 1;
    __asm__ volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return dst;
}

void *memset(void *dst, int c, size_t n)
{
    void *d = dst;
    __asm__ volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return dst;
}

int memcmp(const void *a, const void *b, size_t n)
{
    const unsigned char *p = static_cast<const unsigned char *>(a);
    const unsigned char *q = static_cast<const unsigned char *>(b);
    // Whole words while they are equal, then the first differing byte.
    while (n >= sizeof(size_t)) {
        size_t x, y;
        __builtin_memcpy(&x, p, sizeof x);
        __builtin_memcpy(&y, q, sizeof y);
        if (x != y)
            break;
        p += sizeof x;
        q += sizeof y;
        n -= sizeof x;
    }
    for (; n > 0; --n, ++p, ++q)
        if (*p != *q)
            return *p - *q;
    return 0;
}

// Word-at-a-time scans: a word holds a zero byte when (w - ones) & ~w & highs
// is not zero.
namespace {
constexpr size_t ones = ~(size_t)0 / 0xFF;
constexpr size_t highs = ones << 7;
inline bool has_zero(size_t w) { return (w - ones) & ~w & highs; }
} // namespace

size_t strlen(const char *s)
{
    const char *p = s;
    // Aligned words never cross into a page that might not be mapped.
    for (; (uintptr_t)p % sizeof(size_t); ++p)
        if (!*p)
            return (size_t)(p - s);
    for (;; p += sizeof(size_t)) {
        size_t w;
        __builtin_memcpy(&w, p, sizeof w);
        if (has_zero(w))
            break;
    }
    while (*p)
        ++p;
    return (size_t)(p - s);
}

void *memchr(const void *s, int c, size_t n)
{
    const unsigned char *p = static_cast<const unsigned char *>(s);
    const unsigned char b = (unsigned char)c;
    const size_t pattern = ones * b;
    for (; n >= sizeof(size_t); p += sizeof(size_t), n -= sizeof(size_t)) {
        size_t w;
        __builtin_memcpy(&w, p, sizeof w);
        if (has_zero(w ^ pattern))
            break;
    }
    for (; n > 0; --n, ++p)
        if (*p == b)
            return const_cast<unsigned char *>(p);
    return nullptr;
}

} // extern "C"
