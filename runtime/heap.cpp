#include "heap.h"
#include "errno.h"
#include "string.h"
#include "win32.h"

namespace norv {

namespace {

HANDLE heap;  // fetched on first use, never released

bool have_heap()
{
    if (!heap)
        heap = GetProcessHeap();
    if (heap)
        return true;
    errno_from_win32();
    return false;
}

void *alloc_failed()
{
    DWORD e = GetLastError();
    errno = e ? map_win32_error(e) : W_NOT_ENOUGH_MEMORY;
    return nullptr;
}

} // namespace

void *malloc(size_t size)
{
    if (!have_heap())
        return nullptr;
    void *p = HeapAlloc(heap, HEAP_ZERO_MEMORY | HEAP_GENERATE_EXCEPTIONS, size);
    return p ? p : alloc_failed();
}

void *realloc(void *block, size_t size)
{
    if (!block)
        return malloc(size);
    if (!have_heap())
        return nullptr;
    void *p = HeapReAlloc(heap, HEAP_ZERO_MEMORY | HEAP_GENERATE_EXCEPTIONS, block, size);
    return p ? p : alloc_failed();
}

void free(void *block)
{
    if (!heap || !block)
        return;
    HeapFree(heap, 0, block);
}

char *strdup(const char *text)
{
    size_t n = strlen(text) + 1;
    char *p = static_cast<char *>(malloc(n));
    if (p)
        memcpy(p, text, n);
    return p;
}

} // namespace norv
