// The process's environment and its end: environ and drive_dirs (built by
// the start-up), getenv, the exit functions and the exit path.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

extern char **environ;     // the environment, search path last as "PATH="
extern char **drive_dirs;  // the "=C:=C:\dir" entries

// The name in front of every diagnostic; each program sets it at the start
// of main. Nothing is put in front while it is NULL.
extern const char *utility_name;

// The value of the first environ entry spelled `name=` (same letter case),
// or NULL.
char *getenv(const char *name);

// Registers a function that exit runs (the most recent first); 0, or -1
// when all 32 slots are in use.
int atexit(void (*fn)());

// Runs the exit functions, then the stream closer, and ends the process
// with the low 8 bits of the status.
[[noreturn]] void exit(int status);

// Ends the process at once with the status: no hooks, no flushing.
[[noreturn]] void _exit(int status);

// Installs the stream closer that `exit` runs after the exit functions.
void set_stream_closer(void (*closer)());

} // namespace norv
