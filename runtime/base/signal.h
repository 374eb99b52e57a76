// A minimal form of POSIX signals inside one process: every signal keeps its
// default action, which ends the process with status 256 plus the number.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

enum : int { SIGPIPE = 13 };

// Raises sig (0 to 32): the process ends at once. Any other number gives -1
// with errno 1.
int raise(int sig);

} // namespace norv
