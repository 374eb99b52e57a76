// mkdir: makes directories, optionally with a mode and missing parents.
#pragma once

#include "runtime/base/compat.h"
#include "mode.h"

namespace norv {

// Exit statuses.
enum : int {
    MADE_EXIT = 0,   // every directory made (or, with -p, already there)
    FAIL_EXIT = 1,   // some operand failed
    USAGE_EXIT = 2,  // bad option, bad mode or no operand
};

// The mode the directories get: 0777 with the parsed mode applied, or
// without one, 0777 less the file-creation mask in force at the start.
uint32_t directory_mode(const ModeClause *clauses, size_t count, bool given,
                        uint32_t mask);

// Makes one operand: its status first; with `parents`, a directory that is
// already there is fine and missing parents are made; then the directory,
// whose attributes are set from `mode` itself afterwards (mkdir removes the
// creation mask's bits). Reports a failure and returns FAIL_EXIT, else
// MADE_EXIT. The path is cut and restored in place.
int make_directory(char *path, uint32_t mode, bool parents);

} // namespace norv
