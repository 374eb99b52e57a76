/*
 * Holds the environment pointers and ends the process. atexit fills a 32-slot table from the top
 * down, and exit drains it before calling the stream closer and ExitProcess.
 */
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

char **environ;
char **drive_dirs;
const char *utility_name;

namespace {

void (*exit_functions[32])();
int exit_free = 32;           // slots fill from the top down
void (*exit_hooks[2])();      // the exit-function runner, the stream closer

void run_exit_functions()
{
    // Filled slots run from exit_free up to 31, so the most recent comes first: after two
    // registrations, slot 30 runs before slot 31.
    while (exit_free < 32) {
        void (*fn)() = exit_functions[exit_free];
        // The slot is cleared and the index advanced before the call, so an exit function that
        // calls exit never runs twice.
        exit_functions[exit_free++] = nullptr;
        fn();
    }
}

} // namespace

char *getenv(const char *name)
{
    if (!environ)
        return nullptr;
    size_t n = strlen(name);
    for (char **e = environ; *e; ++e)
        if (!strncmp(*e, name, n) && (*e)[n] == '=')
            return *e + n + 1;
    return nullptr;
}

int atexit(void (*fn)())
{
    // The runner is installed only once something registers, so exit without atexit skips it.
    exit_hooks[0] = run_exit_functions;
    if (exit_free == 0)
        return -1;
    exit_functions[--exit_free] = fn;
    return 0;
}

void set_stream_closer(void (*closer)()) { exit_hooks[1] = closer; }

void exit(int status)
{
    if (exit_hooks[0])
        exit_hooks[0]();
    if (exit_hooks[1])
        exit_hooks[1]();
    // Only the low 8 bits reach ExitProcess: 300 gives 44.
    _exit(status & 0xFF);
}

void _exit(int status) { ExitProcess((UINT)status); }

} // namespace norv
