#include "runtime/io/stdio.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/base/heap.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"

// Output leaves a buffer only when it is full (lazily, on the next byte),
// on a line feed of a line-buffered stream, on fflush and at exit. Because
// a buffer starts at the file offset modulo its size, the pieces written
// to a file end on multiples of the buffer size.

namespace norv {

FILE stream_table[STREAM_COUNT] = {
    {nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0, IO_OPEN | IO_TEXT, -1, -1},
    {nullptr, 0, nullptr, nullptr, nullptr, nullptr, 1, IO_OPEN | IO_TEXT, -1, -1},
    {nullptr, 0, nullptr, nullptr, nullptr, nullptr, 2, IO_OPEN | IO_TEXT, -1, -1},
};
FILE *const stdin = &stream_table[0];
FILE *const stdout = &stream_table[1];
FILE *const stderr = &stream_table[2];

namespace {

const unsigned char CTRL_Z = 0x1A;

uint32_t pending_lines;  // bit i: stream i holds a line without its line feed
StreamWriter writer = write;
bool closer_installed;

uint32_t stream_bit(const FILE *fp)
{
    ptrdiff_t i = fp - stream_table;
    return i >= 0 && i < STREAM_COUNT ? uint32_t(1) << i : 0;
}

void close_streams()
{
    for (FILE &f : stream_table)
        if (f.flags & IO_OPEN)
            fclose(&f);
}

// One byte of an unbuffered stream. A device that will not take a Ctrl-Z
// is not an error.
bool put_byte(FILE *fp, unsigned char b)
{
    if (writer(fp->fd, &b, 1) < 1 && b != CTRL_Z) {
        fp->flags |= IO_ERR;
        return false;
    }
    return true;
}

// Writes [from, to); returns the first byte that was not written.
const char *write_out(int fd, const char *from, const char *to)
{
    while (from < to) {
        unsigned want = unsigned(to - from);
        int n = writer(fd, from, want);
        if (n < 0)
            break;
        if (unsigned(n) >= want)
            return to;
        from += n;
        if ((unsigned char)*from != CTRL_Z)
            break;
        ++from;  // a Ctrl-Z the device would not take is skipped
    }
    return from;
}

void flush_out(FILE *fp)
{
    fp->cnt = 0;
    if (fp->flags & IO_LINE)
        pending_lines &= ~stream_bit(fp);
    if (!fp->base)
        return;
    const char *stop = write_out(fp->fd, fp->sync, fp->ptr);
    if (stop != fp->ptr) {
        // What could not be written is dropped: the next output overwrites it.
        fp->ptr = const_cast<char *>(stop);
        fp->flags |= IO_ERR;
    }
    fp->sync = fp->ptr;
    if (fp->ptr >= fp->end)
        fp->ptr = fp->sync = fp->rend = fp->base;
}

// Writes n bytes through the same path as putc, taking runs without a line
// feed in one copy. -1 as soon as one byte fails.
int put_run(FILE *fp, const char *p, size_t n)
{
    while (n) {
        if (fp->cnt < 0 && *p != '\n') {
            size_t k = size_t(-fp->cnt);
            if (k > n)
                k = n;
            if (const void *lf = __builtin_memchr(p, '\n', k))
                k = size_t(static_cast<const char *>(lf) - p);
            __builtin_memcpy(fp->ptr, p, k);
            fp->ptr += k;
            fp->cnt += int(k);
            p += k;
            n -= k;
        } else if (*p == '\n' && fp->cnt <= -2 && !(fp->flags & IO_LINE)) {
            // What the slow path would do for a line feed that fits
            // without a flush: CR (in text mode) and LF into the buffer.
            if (fp->flags & IO_TEXT)
                *fp->ptr++ = '\r';
            *fp->ptr++ = '\n';
            fp->cnt = int(fp->ptr - fp->end);
            ++p;
            --n;
        } else {
            if (putc_slow((unsigned char)*p, fp) < 0)
                return -1;
            ++p;
            --n;
        }
    }
    return 0;
}

// The formatting sink of a stream: its window is the room left in the
// stream's buffer, so formatted output lands there directly.
void load_window(FormatSink &s, FILE *fp)
{
    if (fp->cnt < 0) {
        s.ptr = fp->ptr;
        s.end = fp->ptr - fp->cnt;
    } else {
        s.ptr = s.end = nullptr;
    }
}

void store_window(FormatSink &s, FILE *fp)
{
    if (s.end) {
        fp->ptr = s.ptr;
        fp->cnt = int(s.ptr - s.end);
    }
}

void stream_more(FormatSink &s, const char *text, size_t n)
{
    FILE *fp = static_cast<FILE *>(s.owner);
    store_window(s, fp);
    put_run(fp, text, n);
    load_window(s, fp);
}

} // namespace

StreamWriter set_stream_writer(StreamWriter w)
{
    StreamWriter old = writer;
    writer = w ? w : write;
    return old;
}

void stream_decide(FILE *fp)
{
    int saved = errno;  // the console test and the offset query are not failures
    if (isatty(fp->fd))
        fp->flags |= IO_CONSOLE;  // an invalid descriptor (-1) counts too
    else
        fp->flags &= ~IO_CONSOLE;
    int mode = fp == stderr || (fp->flags & IO_CONSOLE) ? _IOLBF : _IOFBF;
    // Without memory for a buffer the stream writes through.
    if (setvbuf(fp, nullptr, mode, STREAM_BUFFER_SIZE) < 0)
        setvbuf(fp, nullptr, _IONBF, 0);
    errno = saved;
}

int setvbuf(FILE *fp, char *buffer, int mode, size_t size)
{
    if (!closer_installed) {
        set_stream_closer(close_streams);
        closer_installed = true;
    }
    if (!(fp->flags & IO_OPEN) || (fp->flags & IO_DECIDED))
        return -1;
    int added = 0;
    if (mode == _IONBF) {
        buffer = nullptr;
        size = 0;
    } else if (mode == _IOLBF || mode == _IOFBF) {
        if (size == 0 || size > 0x7FFFFFFF)
            return -1;
        if (!buffer) {
            buffer = static_cast<char *>(malloc(size));
            if (!buffer)
                return -1;
            added = IO_MYBUF;
        }
    } else {
        return -1;
    }
    fp->flags |= mode | added;
    fp->base = buffer;
    fp->end = buffer + size;
    if (buffer) {
        int saved = errno;
        int32_t offset = lseek(fp->fd, 0, SEEK_CUR_);
        errno = saved;
        uint32_t start = offset == -1 ? 0 : uint32_t(offset) % uint32_t(size);
        fp->ptr = fp->sync = fp->rend = buffer + start;
    } else {
        fp->ptr = fp->sync = fp->rend = nullptr;
    }
    return 0;
}

int putc_slow(int c, FILE *fp)
{
    if (!(fp->flags & IO_OPEN))
        return EOF;
    if (!(fp->flags & IO_DECIDED))
        stream_decide(fp);
    fp->ungot = -1;
    unsigned char b = (unsigned char)c;

    if (!fp->base) {
        if ((fp->flags & IO_TEXT) && b == '\n' && !put_byte(fp, '\r'))
            return EOF;
        return put_byte(fp, b) ? b : EOF;
    }
    if (fp->ptr < fp->sync)
        stream_give_back(fp);
    if ((fp->flags & IO_TEXT) && b == '\n')
        putc('\r', fp);
    if (fp->ptr >= fp->end)
        flush_out(fp);
    *fp->ptr++ = char(b);
    fp->cnt = int(fp->ptr - fp->end);
    if (fp->flags & IO_LINE) {
        if (b == '\n')
            flush_out(fp);
        else
            pending_lines |= stream_bit(fp);
    }
    return b;
}

int fputs(const char *text, FILE *fp)
{
    return put_run(fp, text, strlen(text));
}

void stream_give_back(FILE *fp)
{
    if (fp->base && fp->ptr < fp->sync) {
        int saved = errno;
        lseek(fp->fd, -int32_t(fp->sync - fp->ptr), SEEK_CUR_);
        errno = saved;
        fp->sync = fp->ptr;
        fp->cnt = 0;
    }
}

void flush_pending_lines()
{
    for (int i = 0; i < STREAM_COUNT; ++i)
        if (pending_lines & (uint32_t(1) << i))
            flush_out(&stream_table[i]);
}

int fflush(FILE *fp)
{
    if (!fp) {
        for (FILE &f : stream_table)
            if (f.flags & IO_OPEN)
                fflush(&f);
        return 0;
    }
    if (!(fp->flags & IO_OPEN))
        return -1;
    fp->ungot = -1;
    fp->flags &= ~IO_EOF;
    stream_give_back(fp);
    flush_out(fp);
    return fp->flags & IO_ERR ? -1 : 0;
}

int fclose(FILE *fp)
{
    // A free record has descriptor 0: closing it would close stdin's.
    if (!fp || !(fp->flags & IO_OPEN))
        return -1;
    int result = fflush(fp);
    if (close(fp->fd) < 0)
        result = -1;
    if (fp->flags & IO_MYBUF)
        free(fp->base);
    pending_lines &= ~stream_bit(fp);
    *fp = FILE{};
    return result;
}

FILE *fdopen(int fd, const char *mode)
{
    if (!fd_handle(fd))
        return nullptr;  // errno 6
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a') {
        errno = W_INVALID_FUNCTION;
        return nullptr;
    }
    for (int i = 3; i < STREAM_COUNT; ++i) {  // the standard records keep their roles
        FILE &f = stream_table[i];
        if (f.flags == 0) {
            f = FILE{};
            f.fd = fd;
            f.flags = IO_OPEN | (strchr(mode, 'b') ? 0 : IO_TEXT);
            f.ungot = f.held = -1;
            return &f;
        }
    }
    errno = W_TOO_MANY_OPEN_FILES;
    return nullptr;
}

int vfprintf(FILE *fp, const char *format, va_list args)
{
    FormatSink sink;
    sink.stop_at_lf = true;
    sink.more = stream_more;
    sink.owner = fp;
    load_window(sink, fp);
    int n = format_to(sink, format, args);
    store_window(sink, fp);
    return n;
}

int fprintf(FILE *fp, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfprintf(fp, format, args);
    va_end(args);
    return n;
}

int printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfprintf(stdout, format, args);
    va_end(args);
    return n;
}

} // namespace norv
