// The reading side of the streams. A buffered stream reads from `sync` to
// the buffer end and hands bytes out from `ptr`; `cnt` is what callers may
// take straight from the buffer. In text mode `cnt` stops short of the next
// CR or Ctrl-Z, so that every such byte comes through getc, which turns
// CR LF into LF (holding the byte after a lone CR in `held`) and drops
// Ctrl-Z.
#include "runtime/io/stdio.h"
#include "runtime/io/fd.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

const unsigned char CR = 13;
const unsigned char CTRL_Z = 26;

StreamReader reader = read;

// Ends a read: the flag for what happened, and -1.
int input_ends(FILE *fp, int got)
{
    fp->flags |= got < 0 ? IO_ERR : IO_EOF;
    return -1;
}

// The next byte from the buffer or the descriptor, untranslated.
int next_byte(FILE *fp)
{
    if (!fp->base) {
        unsigned char b;
        int got = reader(fp->fd, &b, 1);
        return got < 1 ? input_ends(fp, got) : b;
    }
    if (fp->sync < fp->ptr)
        fflush(fp);  // output is pending
    fp->cnt = int(fp->sync - fp->ptr);
    if (fp->cnt <= 0) {
        if (fp->sync >= fp->end)
            fp->ptr = fp->sync = fp->rend = fp->base;
        int got = reader(fp->fd, fp->sync, unsigned(fp->end - fp->sync));
        if (got < 1)
            return input_ends(fp, got);
        fp->cnt = got;
        fp->sync += got;
        fp->rend = fp->sync;
    }
    unsigned char c = (unsigned char)*fp->ptr++;
    --fp->cnt;
    if (fp->flags & IO_TEXT) {
        for (int i = 0; i < fp->cnt; ++i) {
            unsigned char b = (unsigned char)fp->ptr[i];
            if (b == CR || b == CTRL_Z) {
                fp->cnt = i;
                break;
            }
        }
    }
    return c;
}

} // namespace

StreamReader set_stream_reader(StreamReader r)
{
    StreamReader old = reader;
    reader = r ? r : read;
    return old;
}

int getc(FILE *fp)
{
    if (!(fp->flags & IO_OPEN))
        return -1;
    if (!(fp->flags & IO_DECIDED))
        stream_decide(fp);
    if (fp->ungot != -1) {
        int c = fp->ungot;
        fp->ungot = -1;
        return c;
    }
    flush_pending_lines();

    int c;
    if (fp->held != -1 && fp->held != '\n') {
        c = fp->held;
        fp->held = -1;
    } else {
        c = next_byte(fp);
    }
    if (!(fp->flags & IO_TEXT))
        return c;
    while (c == CTRL_Z)
        c = next_byte(fp);
    if (c == CR && fp->held != '\n') {
        fp->held = '\n';  // the look at the next character must not recurse again
        int next = getc(fp);
        if (next == '\n') {
            fp->held = -1;
            return '\n';
        }
        fp->held = next;
        fp->cnt = 0;  // the held character comes before what the buffer holds
    }
    return c;
}

int ungetc(int c, FILE *fp)
{
    if (c == -1 || !(fp->flags & IO_OPEN))
        return -1;
    fp->ungot = (unsigned char)c;
    fp->cnt = 0;  // fgets must come through getc for it
    fp->flags &= ~IO_EOF;
    return fp->ungot;
}

char *fgets(char *buffer, int n, FILE *fp)
{
    if (n <= 0)
        return nullptr;
    char *out = buffer;
    int room = n - 1;
    while (room > 0) {
        if (fp->cnt > 0) {
            int k = fp->cnt < room ? fp->cnt : room;
            char *stop = static_cast<char *>(memccpy(out, fp->ptr, '\n', size_t(k)));
            int copied = stop ? int(stop - out) : k;
            fp->ptr += copied;
            fp->cnt -= copied;
            out += copied;
            room -= copied;
            if (stop)
                break;
        } else {
            int c = getc(fp);
            if (c == -1) {
                if (out == buffer)
                    return nullptr;
                break;
            }
            *out++ = char(c);
            --room;
            if (c == '\n')
                break;
        }
    }
    *out = '\0';
    return buffer;
}

} // namespace norv
