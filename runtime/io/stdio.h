// Buffered output streams over the descriptors: a table of 20 stream
// records, the three standard streams, the buffering decision, text-mode
// line ends, flushing and closing, and printf onto a stream.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/base/format.h"

namespace norv {

// One stream. While writing, `cnt` is minus the room left before `end`
// (a store is allowed while it is negative); while reading it is the
// number of bytes left.
struct FILE {
    char *ptr;   // next byte in the buffer
    int cnt;     // signed space counter, see above
    char *sync;  // writing: first byte not yet written; reading: end of what was read
    char *base;  // start of the buffer; NULL while unbuffered
    char *end;   // end of the buffer
    char *rend;  // end of valid data, for the reading side
    int fd;      // descriptor
    int flags;   // IO_* bits below
    int ungot;   // character pushed back for the next read, -1 when none
    int held;    // character held by the reading side, -1 when none
};

enum : int {
    IO_EOF = 0x001,      // end of input reached (cleared by a flush)
    IO_ERR = 0x002,      // a write failed or was short
    IO_LINE = 0x004,     // line buffered
    IO_DECIDED = 0x008,  // buffering decided
    IO_MYBUF = 0x010,    // the buffer is the runtime's and is freed on close
    IO_TEXT = 0x020,     // every line feed goes out as CR LF
    IO_OPEN = 0x080,
    IO_CONSOLE = 0x100,  // the descriptor is a console
};

// Buffer modes for setvbuf; OR-ed into the flags.
enum : int { _IONBF = 0x08, _IOLBF = 0x0C, _IOFBF = 0x88 };

enum : int { STREAM_COUNT = 20, STREAM_BUFFER_SIZE = 1024 };

extern FILE stream_table[STREAM_COUNT];
extern FILE *const stdin;
extern FILE *const stdout;
extern FILE *const stderr;

int putc_slow(int c, FILE *stream);

// Stores straight into the buffer while there is room; line feeds, a full
// buffer and unbuffered streams take the slow path.
inline int putc(int c, FILE *stream)
{
    unsigned char b = (unsigned char)c;
    if (b != '\n' && stream->cnt < 0) {
        *stream->ptr++ = (char)b;
        ++stream->cnt;
        return b;
    }
    return putc_slow(b, stream);
}
inline int fputc(int c, FILE *stream) { return putc(c, stream); }
inline int putchar(int c) { return putc(c, stdout); }

// 0, or -1 as soon as one character fails.
int fputs(const char *text, FILE *stream);

// Writes pending output (every open stream for NULL); -1 when the stream's
// error bit is set.
int fflush(FILE *stream);
int fclose(FILE *stream);
int setvbuf(FILE *stream, char *buffer, int mode, size_t size);

// A free record of the table opened on `fd`; mode "w", "r" or "a", with
// "b" for no line-end translation. NULL with errno set when none is free.
FILE *fdopen(int fd, const char *mode);

int vfprintf(FILE *stream, const char *format, va_list args);
int fprintf(FILE *stream, const char *format, ...);
int printf(const char *format, ...);

// The reading side. getc gives the next character as an unsigned value, or
// -1 at end of input or on a read error; in text mode CR LF reads as LF, a
// lone CR stays and Ctrl-Z is dropped. A prompt still waiting in a
// line-buffered stream is shown before the program waits for input.
int getc(FILE *stream);
inline int fgetc(FILE *stream) { return getc(stream); }
inline int getchar() { return getc(stdin); }
// Pushes one character back for the next getc; -1 for -1.
int ungetc(int c, FILE *stream);
// At most n-1 characters, up to and including a line feed, then a NUL;
// NULL when n is 0 or when input ends before the first character.
char *fgets(char *buffer, int n, FILE *stream);

// The descriptor read that streams use; tests put a simulated device in
// its place. Returns the previous one.
using StreamReader = int (*)(int fd, void *buffer, unsigned count);
StreamReader set_stream_reader(StreamReader reader);

// For the reading side: decides the buffering of a stream on its first
// use, gives back input read ahead, and shows unfinished lines (prompts)
// before the program waits for input.
void stream_decide(FILE *stream);
void stream_give_back(FILE *stream);
void flush_pending_lines();

// The descriptor write that streams use; tests put a simulated device in
// its place. Returns the previous one.
using StreamWriter = int (*)(int fd, const void *buffer, unsigned count);
StreamWriter set_stream_writer(StreamWriter writer);

} // namespace norv
