// The comparison loop of cmp. Each file is read into its own buffer in
// blocks of the buffer size, refilled only when used up, so reads stay
// aligned to the buffer size from the starting offsets. The work per block
// is a word-at-a-time search for the first difference; line feeds are
// counted only up to it.
#include "cmp.h"
#include "scan.h"

#include "runtime/msg/messages.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/base/format.h"
#include "runtime/base/heap.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

struct Buffer {
    const CmpFile *file;
    unsigned char *data;
    unsigned fill = 0;   // end of the bytes read
    unsigned pos = 0;    // next byte to compare
    unsigned limit;      // the buffer size, or fill once the file has ended
};

// Reads into the buffer up to its limit; false on a read error.
bool refill(Buffer &b)
{
    if (b.fill >= b.limit)
        return true;
    int got = read(b.file->fd, b.data + b.fill, b.limit - b.fill);
    if (got < 0)
        return false;
    if (got == 0)
        b.limit = b.fill;  // end of file: never read again
    else
        b.fill += (unsigned)got;
    return true;
}

// The first-difference line takes its two numbers as text, so that byte and
// line numbers beyond 32 bits print correctly: every integer conversion of
// the (checked) message becomes "%s". A text whose numbers come with "*"
// arguments cannot be rewritten so; the default text is used instead.
const char *const DIFFER_TEXT = "%s %s differ: char %lu, line %lu\n";

void widen_numbers(const char *fmt, char *wide, size_t size)
{
    size_t o = 0;
    auto put = [&](const char *p, size_t n) {
        for (; n && o + 1 < size; --n)
            wide[o++] = *p++;
    };
    const char *p = fmt, *copied = fmt;
    FormatToken t;
    while (next_format_token(p, t)) {
        if (t.conv.stars)
            return widen_numbers(DIFFER_TEXT, wide, size);
        if (t.conv.kind == ArgKind::Int) {
            put(copied, size_t(t.begin - copied));
            put("%s", 2);
            copied = t.end;
        }
    }
    put(copied, strlen(copied));
    wide[o] = 0;
}

void print_differ(const CmpFile &f1, const CmpFile &f2, uint64_t byte, uint64_t line)
{
    char wide[512];
    widen_numbers(msg_lookup(205, DIFFER_TEXT, "E file1 file2"), wide, sizeof wide);
    char b[24], l[24];
    b[format_decimal(b, byte)] = 0;
    l[format_decimal(l, line)] = 0;
    printf(wide, f1.name, f2.name, b, l);
}

void print_listing(uint64_t byte, unsigned a, unsigned b, bool hex)
{
    char line[48];
    line[format_listing(line, byte, a, b, hex)] = 0;
    fputs(line, stdout);
}

} // namespace

int report_eof(const CmpFile &f, const CmpOptions &opt)
{
    if (!opt.silent)
        report_message("204##EOF on %s\n", f.name);
    return DIFF_EXIT;
}

int report_trouble(const CmpFile &f, const CmpOptions &opt)
{
    if (!opt.silent)
        report_error("%s", f.name);
    return TROUBLE_EXIT;
}

int skip_bytes(const CmpFile &f, uint32_t n, const CmpOptions &opt)
{
    if (lseek(f.fd, (int32_t)n, 0) != -1 || n == 0)
        return -1;
    // Seeking is refused (a pipe or console, or an offset beyond 2 GiB):
    // read and discard instead.
    static unsigned char scratch[10240];
    while (n > 0) {
        int got = read(f.fd, scratch, n < sizeof scratch ? n : (unsigned)sizeof scratch);
        if (got < 0)
            return report_trouble(f, opt);
        if (got == 0)
            return report_eof(f, opt);
        n -= (uint32_t)got;
    }
    return -1;
}

int compare_files(const CmpFile &f1, const CmpFile &f2, const CmpOptions &opt)
{
    const unsigned size = opt.buffer_size;
    Buffer b1{&f1, static_cast<unsigned char *>(malloc(size)), 0, 0, size};
    Buffer b2{&f2, static_cast<unsigned char *>(malloc(size)), 0, 0, size};
    if (!b1.data || !b2.data) {
        report_error("%s", f1.name);
        return TROUBLE_EXIT;
    }
    uint64_t byte = 1, line = 1;
    bool differed = false;
    for (;;) {
        if (!refill(b1))
            return report_trouble(f1, opt);
        if (!refill(b2))
            return report_trouble(f2, opt);
        unsigned n1 = b1.fill - b1.pos, n2 = b2.fill - b2.pos;
        unsigned n = n1 < n2 ? n1 : n2;
        if (n == 0)
            break;
        const unsigned char *a = b1.data + b1.pos, *b = b2.data + b2.pos;
        if (opt.silent) {
            if (memcmp(a, b, n))
                return DIFF_EXIT;
        } else {
            size_t i = 0;
            for (;;) {
                size_t d = i + first_difference(a + i, b + i, n - i);
                if (d == n) {
                    line += count_newlines(a + i, n - i);
                    break;
                }
                line += count_newlines(a + i, d - i);
                uint64_t at = byte + d;
                if (!opt.list) {
                    print_differ(f1, f2, at, line);
                    return DIFF_EXIT;
                }
                print_listing(at, a[d], b[d], opt.hex);
                differed = true;
                line += a[d] == '\n';
                i = d + 1;
            }
            byte += n;
        }
        b1.pos += n;
        b2.pos += n;
        if (b1.pos == size)
            b1.pos = b1.fill = 0;
        if (b2.pos == size)
            b2.pos = b2.fill = 0;
    }
    if (b2.pos < b2.fill)
        return report_eof(f1, opt);
    if (b1.pos < b1.fill)
        return report_eof(f2, opt);
    return differed ? DIFF_EXIT : SAME_EXIT;
}

} // namespace norv
