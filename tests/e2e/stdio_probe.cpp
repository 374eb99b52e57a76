// Exercises the streams, strerror, signals and heap messages from inside a
// real process; the action is the first argument:
//   lines N END         N numbered lines on stdout, then END: "exit" (return
//                       from main), "_exit" (no flushing) or "flush" (fflush,
//                       one more line, then _exit)
//   stderr END          a whole line and a partial one on stderr and a line
//                       on stdout, then END as above
//   errno               errno survives the first output to a pipe
//   raise N             raise(N), then the result and errno on stdout
//   strerror N...       each number's text in brackets, one per line
//   user32              whether USER32 is loaded before and after strerror
//   sigpipe             a line on stderr, a partial one, then stdout output
//                       until a write fails
//   heapfree            frees a block the heap never gave out
//   formats             the printing edge cases on stdout, one per line
//   console PATH        a line and a partial one on stdout, then writes to
//                       PATH (through a descriptor of its own) how stdout
//                       decided and what it still holds, then _exit
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/base/heap.h"
#include "runtime/base/number.h"
#include "runtime/base/signal.h"
#include "runtime/base/process.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"
#include "runtime/msg/strerror.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

void numbered_lines(int from, int count)
{
    for (int i = from; i < from + count; ++i)
        printf("%05d abcdefghijklmnopqrstuvwxy\n", i);
}

int finish(const char *how, int lines_so_far)
{
    if (!strcmp(how, "_exit"))
        _exit(0);
    if (!strcmp(how, "flush")) {
        fflush(stdout);
        numbered_lines(lines_so_far, 1);
        _exit(0);
    }
    return 0;
}

int number(const char *text) { return (int)strtol(text, nullptr, 0); }

} // namespace

int main(int argc, char **argv, char **)
{
    const char *action = argc > 1 ? argv[1] : "";

    if (!strcmp(action, "lines") && argc == 4) {
        int n = number(argv[2]);
        numbered_lines(0, n);
        return finish(argv[3], n);
    }
    if (!strcmp(action, "stderr") && argc == 3) {
        fprintf(stderr, "whole line\npartial");
        printf("on stdout\n");
        return finish(argv[2], 0);
    }
    if (!strcmp(action, "errno")) {
        errno = 4242;
        printf("x");
        int after_printf = errno;
        fflush(stdout);
        fprintf(stderr, "%d\n", after_printf);
        return 0;
    }
    if (!strcmp(action, "raise") && argc == 3) {
        printf("buffered ");
        errno = 0;
        int r = raise(number(argv[2]));
        printf("raise=%d errno=%d\n", r, errno);
        return 0;
    }
    if (!strcmp(action, "strerror")) {
        for (int i = 2; i < argc; ++i)
            printf("[%s]\n", strerror(number(argv[i])));
        return 0;
    }
    if (!strcmp(action, "user32")) {
        printf("before=%d\n", GetModuleHandleA("user32.dll") != nullptr);
        strerror(2);
        printf("after=%d\n", GetModuleHandleA("user32.dll") != nullptr);
        return 0;
    }
    if (!strcmp(action, "sigpipe")) {
        fprintf(stderr, "whole line\npartial");
        for (int i = 0; i < 100000; ++i)
            putchar('p');
        fprintf(stderr, "not reached\n");
        return 0;
    }
    if (!strcmp(action, "heapfree")) {
        static char not_from_heap[64];
        printf("%x\n", (unsigned)(uintptr_t)(not_from_heap + 16));
        fflush(stdout);
        errno = 99;
        free(not_from_heap + 16);
        printf("errno=%d\n", errno);
        return 0;
    }
    if (!strcmp(action, "formats")) {
        printf("%6lu %3.3o %3.3o\n", 5, 65, 10);
        printf("[%02.2x][%#x][%#X][%#o]\n", 10, 0, 255, 8);
        printf("[%+d][% d][%+d]\n", 5, 5, 0);
        printf("[%5s][%-5s][%.2s]\n", "ab", "ab", "abcd");
        printf("[%.5d][%05d][%d][%d]\n", -42, -42, -2147483647 - 1, 0);
        printf("[%f %d]\n", 1.0000000000000002, 7);
        int k = 0;
        printf("[%%][%s][abc%n", (const char *)nullptr, &k);
        printf("|%d]\n", k);
        int n = printf("[%-5");
        printf("|%d]\n", n);
        return 0;
    }
    if (!strcmp(action, "console") && argc == 3) {
        printf("shown at once\npartial");
        int held = (int)(stdout->ptr - stdout->sync);
        char report[128];
        int n = sprintf(report, "isatty=%d console=%d line=%d held=%d\n", isatty(1),
                        (stdout->flags & IO_CONSOLE) != 0, (stdout->flags & IO_LINE) != 0, held);
        int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        write(fd, report, (unsigned)n);
        close(fd);
        _exit(0);
    }
    fprintf(stderr, "stdio_probe: unknown action\n");
    return 2;
}

} // namespace norv
