// The process entry: the start-up that builds argv, environ and drive_dirs
// and calls the program's main. The environment and the exit path it uses
// are in process.h.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/base/process.h"

namespace norv {

// Supplied by each program.
int main(int argc, char **argv, char **envp);

// The process entry, called from the C runtime's main; never returns.
[[noreturn]] void _main();

} // namespace norv
