// The two platform services that the pure units use, over the C library, for
// the native build only: the heap (zero-filled blocks, as the runtime's own
// heap gives them) and the runtime's error number. The Windows build takes
// both from runtime/heap.cpp and runtime/errno.cpp.
#include <cstdlib>
#include <cstring>

#include "runtime/base/errno.h"
#include "runtime/base/heap.h"

namespace norv {

int errno;

void *malloc(size_t size) { return std::calloc(1, size ? size : 1); }

void free(void *block) { std::free(block); }

char *strdup(const char *text)
{
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

} // namespace norv
