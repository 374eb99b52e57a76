#include "heap.h"
#include "diag.h"
#include "errno.h"
#include "stdio.h"
#include "string.h"
#include "win32.h"

namespace norv {

namespace {

HANDLE heap;  // fetched on first use, never released

// A failure of the heap itself is told on stderr at once. Before main has
// named the utility the process is still in its start-up, `_main`. A
// message whose printing needs the heap again (the stream's buffer) is not
// printed twice; the stream then writes through without a buffer.
void heap_message(const char *format, ...)
{
    static bool reporting;
    if (reporting)
        return;
    reporting = true;
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fflush(stderr);
    reporting = false;
}

const char *name() { return utility_name ? utility_name : "_main"; }

// The block's address as the messages show it: its low 32 bits.
unsigned address(const void *block) { return unsigned(uintptr_t(block)); }

bool have_heap(const char *operation)
{
    if (!heap)
        heap = GetProcessHeap();
    if (heap)
        return true;
    int e = map_win32_error(GetLastError());
    heap_message("%s: %s%s failed: GetProcessHeap() failed: %s\n", name(), "", operation,
                 strerror(e));
    errno = e;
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
    if (!have_heap("malloc()"))
        return nullptr;
    void *p = HeapAlloc(heap, HEAP_ZERO_MEMORY | HEAP_GENERATE_EXCEPTIONS, size);
    return p ? p : alloc_failed();
}

void *realloc(void *block, size_t size)
{
    if (!block)
        return malloc(size);
    if (!have_heap("realloc()"))
        return nullptr;
    void *p = HeapReAlloc(heap, HEAP_ZERO_MEMORY | HEAP_GENERATE_EXCEPTIONS, block, size);
    return p ? p : alloc_failed();
}

void free(void *block)
{
    if (!block)
        return;  // nothing to free, with or without a heap
    if (!heap) {
        heap_message("%s: %sfree(0x%x) failed: heap not initialized\n", name(), "",
                     address(block));
        return;
    }
    if (!HeapFree(heap, 0, block)) {
        int saved = errno;
        heap_message("%s: %sfree(0x%x) failed: HeapFree() failed: %s\n", name(), "",
                     address(block), strerror(map_win32_error(GetLastError())));
        errno = saved;
    }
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
