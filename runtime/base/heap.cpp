#include "runtime/base/heap.h"
#include "runtime/base/errno.h"
#include "runtime/base/format.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

HANDLE heap;  // fetched on first use, never released

// A failure of the heap itself is told at once, straight on the standard
// error handle as the start-up failure is: the streams need the heap. Each
// line feed goes out as CR LF, as on the stderr stream.
void heap_message(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    int n = vformat_bounded(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    char out[2 * sizeof line];
    size_t o = 0;
    for (const char *p = line; *p; ++p) {
        if (*p == '\n')
            out[o++] = '\r';
        out[o++] = *p;
    }
    DWORD put;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), out, DWORD(o), &put, nullptr);
}

// Before main has named the utility the process is still in its start-up.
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
    char text[256];
    heap_message("%s: %s%s failed: GetProcessHeap() failed: %s\n", name(), "", operation,
                 system_text(e, text, sizeof text));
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
        char text[256];
        heap_message("%s: %sfree(0x%x) failed: HeapFree() failed: %s\n", name(), "",
                     address(block),
                     system_text(map_win32_error(GetLastError()), text, sizeof text));
    }
}

void *try_realloc(void *block, size_t size)
{
    if (!have_heap(block ? "realloc()" : "malloc()"))
        return nullptr;
    void *p = block ? HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, size)
                    : HeapAlloc(heap, HEAP_ZERO_MEMORY, size);
    return p ? p : alloc_failed();
}

void exit_out_of_memory()
{
    char text[256];
    heap_message("%s: memory allocation failure: %s\n", name(),
                 system_text(errno, text, sizeof text));
    exit(1);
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
