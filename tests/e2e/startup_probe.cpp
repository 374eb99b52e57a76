// Prints what the start-up built, as a parent process sees it, and does one
// thing chosen by the environment variable PROBE_ACTION:
//   exit:N       exit(N)
//   atexit       registers 33 exit functions and reports the results
//   crash        a write through a null pointer
//   stdin        reports the standard input handle the system gave
//                (null, invalid or a handle) and read and close on
//                descriptor 0
//   constructed  reports a value set by a static constructor
//   open:NAME:F  opens NAME with flags F (decimal), reports the result (and
//                a failure on stderr through the uniform reporter)
// Output goes straight to descriptor 1 with LF line ends.
#include "runtime/msg/diag.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/base/number.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

// Output is gathered and written at once, so that the probe's own cost stays
// small beside the start-up it reports on.
char out[1 << 17];
unsigned used;

void flush_out()
{
    write(1, out, used);
    used = 0;
}

void put(const char *s)
{
    unsigned n = (unsigned)strlen(s);
    if (used + n > sizeof out)
        flush_out();
    if (n > sizeof out) {
        write(1, s, n);
        return;
    }
    memcpy(out + used, s, n);
    used += n;
}

void put_int(long v)
{
    char buf[24], *p = buf + sizeof buf;
    *--p = 0;
    bool neg = v < 0;
    unsigned long u = neg ? 0 - (unsigned long)v : (unsigned long)v;
    do
        *--p = (char)('0' + u % 10);
    while (u /= 10);
    if (neg)
        *--p = '-';
    put(p);
}

void line(const char *key, const char *value)
{
    put(key);
    put(value ? value : "(null)");
    put("\n");
}

int order;
void report_order(int n)
{
    put("atexit ran ");
    put_int(n);
    put(" as ");
    put_int(++order);
    put("\n");
    flush_out();
}
// Initialised by a static constructor (a volatile read is never constant),
// which the entry runs before the start-up: 42 then, 0 otherwise.
volatile int seed = 7;
int constructed = seed * 6;

void fn_first() { report_order(1); }
void fn_second() { report_order(2); }
void fn_other() {}

} // namespace

int main(int argc, char **argv, char **envp)
{
    put("argc=");
    put_int(argc);
    put("\n");
    for (int i = 0; i < argc; ++i)
        line("argv=", argv[i]);
    if (argv[argc])
        put("argv not terminated\n");
    if (envp != environ)
        put("envp differs from environ\n");
    for (char **e = environ; *e; ++e)
        line("env=", *e);
    for (char **d = drive_dirs; *d; ++d)
        line("drive=", *d);

    const char *action = getenv("PROBE_ACTION");
    flush_out();
    if (!action)
        return 0;
    if (!strncmp(action, "exit:", 5))
        exit(strtol(action + 5, nullptr, 10));
    if (!strcmp(action, "atexit")) {
        atexit(fn_first);
        atexit(fn_second);
        for (int i = 2; i < 32; ++i)
            atexit(fn_other);
        put("33rd atexit=");
        put_int(atexit(fn_other));
        put("\n");
        flush_out();
        return 3;
    }
    if (!strcmp(action, "constructed")) {
        put("constructed=");
        put_int(constructed);
        put("\n");
        flush_out();
    }
    if (!strcmp(action, "crash")) {
        volatile int *p = nullptr;
        *p = 1;
    }
    if (!strcmp(action, "stdin")) {
        HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
        put(!h ? "stdin=null\n" : h == INVALID_HANDLE_VALUE ? "stdin=invalid\n" : "stdin=handle\n");
        char c;
        errno = 12345;
        int r = read(0, &c, 1);
        put("read=");
        put_int(r);
        put(" errno=");
        put_int(errno);
        put(" close=");
        put_int(close(0));
        put(" again=");
        put_int(close(0));
        put("\n");
        flush_out();
    }
    if (!strncmp(action, "open:", 5)) {
        const char *name = action + 5;
        const char *colon = strrchr(name, ':');
        char path[300];
        size_t n = (size_t)(colon - name);
        memcpy(path, name, n);
        path[n] = 0;
        errno = 0;
        int fd = open(path, strtol(colon + 1, nullptr, 10));
        put("open=");
        put_int(fd);
        put(" errno=");
        put_int(errno);
        if (fd < 0)
            report_error("%s", path);
        if (fd >= 0) {
            put(" isatty=");
            put_int(isatty(fd));
            put(" write=");
            put_int(write(fd, "", 0));
            put(" lseek=");
            put_int(lseek(fd, 0, 1));
        }
        put("\n");
        flush_out();
    }
    return 0;
}

} // namespace norv
