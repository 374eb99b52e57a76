// The process frame: the start-up that builds argv, environ and drive_dirs
// and calls the program's main, the exit path, and getenv.
#pragma once

#include "compat.h"

namespace norv {

// Supplied by each program.
int main(int argc, char **argv, char **envp);

extern char **environ;     // the environment, search path last as "PATH="
extern char **drive_dirs;  // the "=C:=C:\dir" entries

// The process entry, called from the C runtime's main; never returns.
[[noreturn]] void _main();

char *getenv(const char *name);
int atexit(void (*fn)());
[[noreturn]] void exit(int status);
[[noreturn]] void _exit(int status);

// Installs the stream closer that `exit` runs after the exit functions.
void set_stream_closer(void (*closer)());

} // namespace norv
