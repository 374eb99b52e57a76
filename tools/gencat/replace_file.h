// The catalog compiler's file-system steps that the runtime does not offer:
// putting a finished file in place of another, and removing a file.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Renames `from` to `to`, replacing `to` if it exists. 0, or -1 with errno.
int replace_file(const char *from, const char *to);

// Deletes a file. 0, or -1 with errno.
int remove_file(const char *name);

} // namespace norv
