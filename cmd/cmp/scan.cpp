#include "scan.h"

#include "runtime/base/number.h"

namespace norv {

namespace {

uint64_t load64(const unsigned char *p)
{
    uint64_t v;
    __builtin_memcpy(&v, p, 8);
    return v;
}

} // namespace

size_t first_difference(const unsigned char *a, const unsigned char *b, size_t n)
{
    size_t i = 0;
    // Four words per round while they agree; then find the word, then the
    // byte (the lowest differing bit of a little-endian word).
    for (; i + 32 <= n; i += 32) {
        uint64_t d = (load64(a + i) ^ load64(b + i)) | (load64(a + i + 8) ^ load64(b + i + 8)) |
                     (load64(a + i + 16) ^ load64(b + i + 16)) |
                     (load64(a + i + 24) ^ load64(b + i + 24));
        if (d)
            break;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t d = load64(a + i) ^ load64(b + i);
        if (d)
            return i + (size_t)(__builtin_ctzll(d) >> 3);
    }
    for (; i < n; ++i)
        if (a[i] != b[i])
            return i;
    return n;
}

size_t count_newlines(const unsigned char *p, size_t n)
{
    // Sixteen byte-wide counters, each taking at most 255 blocks before
    // they are added up; the compiler maps the vectors onto SSE2 where the
    // target has it.
    typedef unsigned char bytes16 __attribute__((vector_size(16)));
    const bytes16 lf = (bytes16){} + '\n';
    size_t count = 0, i = 0;
    while (n - i >= 16) {
        size_t blocks = (n - i) / 16;
        if (blocks > 255)
            blocks = 255;
        bytes16 acc = {};
        for (size_t k = 0; k < blocks; ++k, i += 16) {
            bytes16 v;
            __builtin_memcpy(&v, p + i, 16);
            acc -= (bytes16)(v == lf);
        }
        for (int j = 0; j < 16; ++j)
            count += acc[j];
    }
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

size_t format_decimal(char *out, uint64_t v)
{
    char tmp[20];
    size_t n = 0;
    do
        tmp[n++] = (char)('0' + v % 10);
    while (v /= 10);
    for (size_t i = 0; i < n; ++i)
        out[i] = tmp[n - 1 - i];
    return n;
}

size_t format_listing(char *out, uint64_t byte, unsigned a, unsigned b, bool hex)
{
    static const char digits[] = "0123456789abcdef";
    char num[20];
    size_t len = format_decimal(num, byte), o = 0;
    for (size_t pad = len < 6 ? 6 - len : 0; pad; --pad)
        out[o++] = ' ';
    __builtin_memcpy(out + o, num, len);
    o += len;
    const unsigned pair[2] = {a, b};
    for (unsigned v : pair) {
        if (hex) {
            out[o++] = ' ';
            out[o++] = ' ';
            out[o++] = digits[v >> 4];
            out[o++] = digits[v & 15];
        } else {
            out[o++] = ' ';
            out[o++] = digits[v >> 6];
            out[o++] = digits[(v >> 3) & 7];
            out[o++] = digits[v & 7];
        }
    }
    out[o++] = '\n';
    return o;
}

OffsetParse parse_offset(const char *text, uint32_t *value)
{
    *value = 0;
    if (text[0] == '-')
        return OffsetParse::OutOfRange;
    ScannedInteger s = scan_integer(text, 0, 0xFFFFFFFFu);
    if (*s.number.end)
        return OffsetParse::Malformed;
    // A negative number (a "-" after white space) is never an offset.
    if (s.negative || s.number.overflow)
        return OffsetParse::OutOfRange;
    *value = (uint32_t)s.number.value;
    return OffsetParse::Ok;
}

} // namespace norv
