// Dynamic memory from the Win32 process heap. Every block comes back filled
// with zero bytes; callers rely on that for fresh records.
#pragma once

#include "compat.h"

namespace norv {

void *malloc(size_t size);
void *realloc(void *block, size_t size);
void free(void *block);
char *strdup(const char *text);

} // namespace norv
