// Dynamic memory from the Win32 process heap. Every block comes back filled
// with zero bytes; callers rely on that for fresh records.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

void *malloc(size_t size);
void *realloc(void *block, size_t size);
void free(void *block);

// realloc for tables whose growth may fail: the heap is not asked to raise
// an exception, so a request it cannot satisfy gives NULL with errno set.
void *try_realloc(void *block, size_t size);
char *strdup(const char *text);

// Ends the process when a unit below the diagnostics cannot go on without
// memory: "name: memory allocation failure: " and the system text of errno,
// straight on the standard error handle, then exit(1).
[[noreturn]] void exit_out_of_memory();

} // namespace norv
